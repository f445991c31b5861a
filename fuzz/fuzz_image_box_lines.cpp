// The layout line rewrite: as many lines as the template, each picture-box line replaced by
// the line of the layout, every other line as it was; a second rewrite changes nothing.

#include "fuzz_check.h"
#include "templates/image_box_lines.h"
#include "templates/line_list.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    if (size < 5)
        return 0;
    // Four bytes choose the layout and the size; the rest is the header.
    const BoxLayout layout = data[0] & 1 ? BoxLayout::OnePerLine : BoxLayout::SideBySide;
    const BoxSize boxSize = data[0] & 2 ? BoxSize::Natural : BoxSize::Custom;
    const int width = kMinBoxSize + (data[1] | data[2] << 8) % (kMaxBoxSize - kMinBoxSize + 1);
    const int height =
        kMinBoxSize + (data[3] << 3 | data[2] >> 5) % (kMaxBoxSize - kMinBoxSize + 1);
    LineList header;
    header.SetFileBytes(QByteArray(reinterpret_cast<const char*>(data) + 4, qsizetype(size) - 4));

    const LineList rewritten = RewriteImageBoxLines(header, layout, boxSize, width, height);
    FUZZ_CHECK(rewritten.Count() == header.Count());
    const bool block = layout == BoxLayout::OnePerLine;
    const QString prefix = block && boxSize == BoxSize::Natural ? QStringLiteral("//") : QString();
    for (qsizetype i = 0; i < header.Count(); ++i) {
        const QString line = header.At(i);
        QString expected = line;
        if (line.startsWith(u"display:"))
            expected = block ? QStringLiteral("display: block;")
                             : QStringLiteral("display: inline-block;");
        else if (line.startsWith(u"width:") || line.startsWith(u"//width:"))
            expected = prefix + QStringLiteral("width: %1px;").arg(width);
        else if (line.startsWith(u"height:") || line.startsWith(u"//height:"))
            expected = prefix + QStringLiteral("height: %1px;").arg(height);
        FUZZ_CHECK(rewritten.At(i) == expected);
    }
    const LineList twice = RewriteImageBoxLines(rewritten, layout, boxSize, width, height);
    FUZZ_CHECK(twice.ToFileBytes() == rewritten.ToFileBytes());
    return 0;
}
