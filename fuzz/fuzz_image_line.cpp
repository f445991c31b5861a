// The picture line of the page: the address decodes back to exactly the name, the title
// attribute unescapes back to exactly the title, neither holds a character that would end or
// change it, and the line stays one line of the page's file.

#include "fuzz_check.h"
#include "gallery/page_assembly.h"
#include "names/extensions.h"
#include "templates/line_list.h"

#include <QByteArray>
#include <QString>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes an address names: every %XX is one byte, everything else stands for itself.
// Only the characters that need it may be encoded, and none of them may stand bare.
QByteArray DecodeAddress(const QByteArray& src) {
    QByteArray bytes;
    for (qsizetype i = 0; i < src.size(); ++i) {
        const char c = src[i];
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        FUZZ_CHECK(c != '"' && c != '<' && c != '>' && c != '&' && c != '#' && c != '?' &&
                   c != ':' && c != '\\');
        if (c != '%') {
            bytes += c;
            continue;
        }
        FUZZ_CHECK(i + 2 < src.size());
        const int high = HexValue(src[i + 1]);
        const int low = HexValue(src[i + 2]);
        FUZZ_CHECK(high >= 0 && low >= 0);
        bytes += char(high * 16 + low);
        i += 2;
    }
    return bytes;
}

// The text a title attribute holds, its character references resolved.
QByteArray UnescapeAttribute(const QByteArray& value) {
    QByteArray bytes;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        FUZZ_CHECK(c != '"' && c != '<' && c != '>');
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        if (c != '&') {
            bytes += c;
            continue;
        }
        const qsizetype end = value.indexOf(';', i);
        FUZZ_CHECK(end > i);
        const QByteArray name = value.mid(i + 1, end - i - 1);
        if (name == "quot")
            bytes += '"';
        else if (name == "lt")
            bytes += '<';
        else if (name == "gt")
            bytes += '>';
        else if (name == "amp")
            bytes += '&';
        else {
            FUZZ_CHECK(name.startsWith('#') && name.size() >= 2);
            bool ok = false;
            const int code = name.mid(1).toInt(&ok);
            FUZZ_CHECK(ok && code >= 0 && code < 0x80);
            bytes += char(code);
        }
        i = end;
    }
    return bytes;
}

void CheckLine(const QByteArray& line, const QString& name, const QString& title, bool withTitle) {
    const QByteArray start =
        "<img onclick=\"PokazImg('myImg0')\" id=\"myImg0\" class=\"myImg\" src=\"";
    FUZZ_CHECK(line.startsWith(start));
    const qsizetype srcEnd = line.indexOf('"', start.size());
    FUZZ_CHECK(srcEnd >= 0);
    const QByteArray src = line.mid(start.size(), srcEnd - start.size());
    // Browsers strip blanks at both ends of an address.
    FUZZ_CHECK(!src.startsWith(' ') && !src.endsWith(' '));
    FUZZ_CHECK(DecodeAddress(src) == name.toUtf8());
    const QByteArray rest = line.mid(srcEnd);
    if (!withTitle) {
        FUZZ_CHECK(rest == "\">");
        return;
    }
    FUZZ_CHECK(rest.startsWith("\" title=\"") && rest.endsWith("\">"));
    const QByteArray value = rest.mid(9, rest.size() - 11);
    FUZZ_CHECK(UnescapeAttribute(value) == title.toUtf8());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    if (size < 1)
        return 0;
    const bool withTitle = data[0] & 1;
    const QString name =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    LineList page;
    const QString ext = ItemExtension(name);
    const int count = AssemblePage(LineList(), {name}, withTitle, LineList(), page);
    FUZZ_CHECK(count == (IsPageImageExt(ext) ? 1 : 0));
    // Every name is written as a picture's: one that is none gets a picture's extension.
    const QString picture = count == 1 ? name : name + QStringLiteral(".jpg");
    const QString title = count == 1 ? ItemTitle(name, ext) : name;
    if (count == 0)
        FUZZ_CHECK(AssemblePage(LineList(), {picture}, withTitle, LineList(), page) == 1);
    // Read back from the file's bytes: a name holding CR or LF is encoded, so the picture stays
    // one line of the file.
    LineList reread;
    reread.SetFileBytes(page.ToFileBytes());
    FUZZ_CHECK(reread.Count() == page.Count());
    CheckLine(reread.LineBytes(1).toByteArray(), picture, title, withTitle);
    return 0;
}
