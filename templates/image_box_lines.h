#pragma once

#include <QSize>
#include <QString>

class LineList;

enum class BoxLayout { SideBySide, OnePerLine };
enum class BoxSize { Natural, Custom };

inline constexpr int kMinBoxSize = 50;
inline constexpr int kMaxBoxSize = 1920;

// The header template with its picture-box lines set for a layout: every line that begins
// with "display:", "width:" or "//width:", "height:" or "//height:" is replaced whole; all
// other lines are kept. Side by side always writes plain width and height declarations; one
// per line at natural size comments them out ("//") so browsers skip them while the next save
// still finds them. The result has as many lines as the template, in the same order.
LineList RewriteImageBoxLines(const LineList& header, BoxLayout layout, BoxSize size, int width,
                              int height);

// The picture-box size that the header's first "width:" and "height:" lines set, as "Zapisz"
// writes them ("width: 300px;"). Invalid when either line is missing, commented out
// ("//width:", the natural-size layout) or holds no whole number of pixels above zero.
QSize BoxSizeOfHeader(const LineList& header);
