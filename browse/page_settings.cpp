#include "browse/page_settings.h"

#include "gallery/page_image.h"
#include "templates/line_list.h"
#include "templates/markers.h"

namespace {

// The line without its last `tail` and then its first `head` characters.
QString CutValue(const QString& line, qsizetype head, qsizetype tail) {
    const QString shortened = line.left(qMax<qsizetype>(0, line.size() - tail));
    return shortened.size() > head ? shortened.mid(head) : QString();
}

} // namespace

PageSettings FindPageSettings(const LineList& page) {
    qsizetype titleLine = -1;
    qsizetype iconLine = -1;
    for (qsizetype k = 0; k < page.Count(); ++k) {
        if (page.LineStartsWith(k, Marker::Title))
            titleLine = k;
        if (page.LineStartsWith(k, Marker::IconLink))
            iconLine = k;
    }
    PageSettings settings;
    // "<title>" and "</title>"; the icon's 31-character marker and its opening quote, then
    // the closing quote and bracket.
    if (titleLine >= 0)
        settings.title = CutValue(page.At(titleLine), 7, 8);
    if (iconLine >= 0)
        settings.icon = CutValue(page.At(iconLine), 32, 2);
    return settings;
}

bool IsPreviewOnlyExt(QStringView ext) {
    return EqualsLowerAscii(ext, u".gif") || EqualsLowerAscii(ext, u".ico");
}
