#include "templates/image_box_lines.h"

#include "templates/line_list.h"
#include "templates/markers.h"

LineList RewriteImageBoxLines(const LineList& header, BoxLayout layout, BoxSize size, int width,
                              int height) {
    const bool block = layout == BoxLayout::OnePerLine;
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
