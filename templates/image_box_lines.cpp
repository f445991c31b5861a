/*
 * Rewrites a header template's picture-box lines for a chosen layout and reads the box size back
 * from such a header. Both directions find lines by the same exact prefixes, so an indented
 * declaration is neither replaced nor read. Commented-out sizes can be rewritten but not read.
 */
#include "templates/image_box_lines.h"

#include "templates/line_list.h"
#include "templates/markers.h"

LineList RewriteImageBoxLines(const LineList& header, BoxLayout layout, BoxSize size, int width,
                              int height) {
    const bool block = layout == BoxLayout::OnePerLine;
    // Natural size matters only in the block layout: width 300 gives "//width: 300px;" there, but
    // "width: 300px;" side by side.
    const bool commented = block && size == BoxSize::Natural;
    const QString display =
        block ? QStringLiteral("display: block;") : QStringLiteral("display: inline-block;");
    const QString prefix = commented ? QStringLiteral("//") : QString();
    const QString widthLine = prefix + QStringLiteral("width: %1px;").arg(width);
    const QString heightLine = prefix + QStringLiteral("height: %1px;").arg(height);

    LineList result;
    for (qsizetype i = 0; i < header.Count(); ++i) {
        if (header.LineStartsWith(i, Marker::Display))
            result.Add(display);
        else if (header.LineStartsWith(i, Marker::Width) ||
                 header.LineStartsWith(i, Marker::WidthOff))
            result.Add(widthLine);
        else if (header.LineStartsWith(i, Marker::Height) ||
                 header.LineStartsWith(i, Marker::HeightOff))
            result.Add(heightLine);
        else
            result.AddFrom(header, i);
    }
    return result;
}

namespace {

// The pixels of a "width: 300px;" line after its marker: blanks, digits, "px". -1 otherwise.
int BoxPixels(const QString& line, qsizetype markerSize) {
    // The caller has matched the marker, so the line is at least that long; markers are ASCII, so
    // their byte count is also their length in QString characters.
    const QStringView rest = QStringView(line).sliced(markerSize).trimmed();
    qsizetype digits = 0;
    // isDigit also accepts digits of other scripts, hence the ASCII bound.
    while (digits < rest.size() && rest.at(digits).isDigit() && rest.at(digits).unicode() < 0x80)
        ++digits;
    if (digits == 0 || !rest.sliced(digits).startsWith(u"px"))
        return -1;
    bool ok = false;
    // Too many digits for an int clear ok and give -1, as "0px" does.
    const int pixels = rest.first(digits).toInt(&ok);
    return ok && pixels > 0 ? pixels : -1;
}

} // namespace

QSize BoxSizeOfHeader(const LineList& header) {
    int width = -1;
    int height = -1;
    bool widthSeen = false;
    bool heightSeen = false;
    for (qsizetype i = 0; i < header.Count() && !(widthSeen && heightSeen); ++i) {
        if (!widthSeen && header.LineStartsWith(i, Marker::Width)) {
            // Set even when the value is unusable: "width: 50%;" followed by "width: 300px;" still
            // gives an invalid size.
            widthSeen = true;
            width = BoxPixels(header.At(i), Marker::Width.size());
        } else if (!heightSeen && header.LineStartsWith(i, Marker::Height)) {
            heightSeen = true;
            height = BoxPixels(header.At(i), Marker::Height.size());
        }
    }
    return width > 0 && height > 0 ? QSize(width, height) : QSize();
}
