// The patch rules: every line that begins with a rule's marker is replaced by the rule's text,
// the rules tried in order on the line as the rule before left it; other lines stay. The page
// is written around the lines found, as the page's save writes it, and read back. The title
// and the icon written there cannot end their element or leave their attribute, and the page
// settings read from the page are the title and the icon as given.

#include "browse/page_settings.h"
#include "fuzz_check.h"
#include "gallery/page_patch.h"
#include "templates/line_list.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    // The first line of the input is the text of the title and the icon; the rest is the page.
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = input.indexOf('\n');
    // No line break gets into a title or an icon (the window cannot type one, the command line
    // refuses it): one would split the written line in two.
    QString value = QString::fromUtf8(cut < 0 ? QByteArray() : input.left(cut));
    value.remove(QLatin1Char('\r'));
    LineList page;
    page.SetFileBytes(cut < 0 ? input : input.sliced(cut + 1));

    PatchRules rules = ZoomOffRules();
    for (PatchRule& rule : TitleLineRules([&] { return value; }))
        rules.push_back(std::move(rule));
    for (PatchRule& rule : IconLineRules([&] { return value; }))
        rules.push_back(std::move(rule));
    std::vector<qsizetype> indices;
    LineList replacements;
    FindPatchedLines(page, rules, indices, replacements);
    // Written as the page's save writes it: the byte order mark, then the lines.
    QByteArray written = LineList::ByteOrderMark().toByteArray();
    page.VisitLines(0, page.Count(), indices, replacements,
                    [&written](QByteArrayView bytes) { written.append(bytes); });
    LineList patched;
    patched.SetFileBytes(written);

    QStringList expected = page.ToStrings();
    for (QString& line : expected) {
        for (const PatchRule& rule : rules) {
            if (line.startsWith(QString::fromLatin1(rule.marker)))
                line = rule.replacement();
        }
    }
    FUZZ_CHECK(patched.ToStrings() == expected);

    const QString title = QStringLiteral("<title>");
    const QString icon = QStringLiteral("<link rel=\"shortcut icon\" href=\"");
    bool hasTitle = false;
    bool hasIcon = false;
    for (const QString& line : expected) {
        if (line.startsWith(title)) {
            hasTitle = true;
            // Only the line's own closing tag ends the element.
            FUZZ_CHECK(line.indexOf(QStringLiteral("</title"), 0, Qt::CaseInsensitive) ==
                       line.size() - 8);
        } else if (line.startsWith(icon)) {
            hasIcon = true;
            // The only quote after the opening one is the closing one.
            FUZZ_CHECK(line.indexOf(QLatin1Char('"'), icon.size()) == line.size() - 2);
        }
    }
    const PageSettings read = FindPageSettings(written, true);
    FUZZ_CHECK(read.title == (hasTitle ? std::optional<QString>(value) : std::nullopt));
    FUZZ_CHECK(read.icon == (hasIcon ? std::optional<QString>(value) : std::nullopt));
    // The page itself is left as it was.
    FUZZ_CHECK(page.Count() == expected.size());
    return 0;
}
