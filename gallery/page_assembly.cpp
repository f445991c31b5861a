#include "gallery/page_assembly.h"

#include "gallery/page_image.h"
#include "templates/line_list.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Characters that mean something to an address or to markup where a file name lands.
bool NeedsEncoding(char16_t c) {
    switch (c) {
    case u'"':
    case u'<':
    case u'>':
    case u'&':
    case u'#':
    case u'%':
    case u'?':
    case u':':
    case u'\\':
        return true;
    default:
        return c < 0x20 || c == 0x7F;
    }
}

template <typename EncodeChar>
QString EncodeWith(const QString& text, EncodeChar&& encode) {
    qsizetype i = 0;
    while (i < text.size() && !NeedsEncoding(text.at(i).unicode()))
        ++i;
    if (i == text.size())
        return text; // the common case: nothing to change, no copy
    QString out = text.left(i);
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (NeedsEncoding(c))
            encode(out, c);
        else
            out += QChar(c);
    }
    return out;
}

} // namespace

QString ItemId(qsizetype position) {
    return QStringLiteral("myImg") + QString::number(position);
}

QString ItemTitle(const QString& name, const QString& ext) {
    return name.left(name.size() - ext.size());
}

QString EncodeSrcValue(const QString& name) {
    // Every character that needs encoding is ASCII, so it is its own single UTF-8 byte.
    return EncodeWith(name, [](QString& out, char16_t c) {
        out += u'%';
        out += QString::number(c, 16).toUpper().rightJustified(2, u'0');
    });
}

QString EncodeAttributeValue(const QString& text) {
    return EncodeWith(text, [](QString& out, char16_t c) {
        switch (c) {
        case u'"':
            out += u"&quot;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'&':
            out += u"&amp;";
            break;
        default:
            out += u"&#"_s + QString::number(c) + u';';
        }
    });
}

QString ImageLine(const QString& id, const QString& name, const QString& title, bool withTitle) {
    QString line = u"<img onclick=\"PokazImg('"_s + id + u"')\" id=\""_s + id +
                   u"\" class=\"myImg\" src=\""_s + EncodeSrcValue(name);
    if (withTitle)
        line += u"\" title=\""_s + EncodeAttributeValue(title);
    line += u"\">";
    return line;
}

QString CountLine(int imageCount) {
    return QStringLiteral("<br><br><div class=\"cpile\"><a href=\"javascript:scroll(0,0);\" "
                          "class=\"pile\">Plików obrazów: ") +
           QString::number(imageCount) +
           QStringLiteral(" (naciśnij aby przejść do góry)</a></div><br>");
}

void AppendListLines(LineList& page, const LineList& lines) {
    page.AddAll(lines);
}

int AssemblePage(const LineList& header, const QStringList& entries, bool withTitles,
                 const LineList& footer, LineList& page, PageItem* last) {
    int imageCount = 0;
    page.Clear();
    AppendListLines(page, header);
    page.Add(QString());
    // About 110 bytes of markup per picture besides the name (twice with titles): reserving
    // once keeps a page of 100,000 pictures from being copied as its buffer grows.
    qsizetype estimate = 0;
    for (const QString& name : entries)
        estimate += 128 + name.size() * (withTitles ? 6 : 3);
    page.ReserveText(estimate);

    PageItem item;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        item.id = ItemId(i);
        item.name = entries.at(i);
        item.ext = ItemExtension(item.name);
        item.title = ItemTitle(item.name, item.ext);
        if (IsPageImageExt(item.ext)) {
            page.Add(ImageLine(item.id, item.name, item.title, withTitles));
            ++imageCount;
        }
    }
    page.Add(QString());
    page.Add(CountLine(imageCount));
    page.Add(QString());
    AppendListLines(page, footer);
    if (last)
        *last = item;
    return imageCount;
}
