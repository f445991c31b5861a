#pragma once

#include <QString>

#include <optional>

class LineList;

// The title and the icon reference of a page this program wrote, cut back out of its last
// "<title>" line and its last shortcut-icon link line by the lengths of what surrounds them
// when they are written. A kind of line the page does not have stays unset.
struct PageSettings {
    std::optional<QString> title;
    std::optional<QString> icon;
};
PageSettings FindPageSettings(const LineList& page);

// The kinds of picture the preview shows but the page leaves out.
bool IsPreviewOnlyExt(QStringView ext);
