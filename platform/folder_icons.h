#pragma once

#include <QIcon>
#include <QStyle>

// The folder picture of `kind` (open or closed) where this system reaches the style's own
// picture more quickly than the style does; a null icon where the style is to be asked. Each
// system has its own, in folder_icons_*.cpp.
QIcon BundledFolderIcon(QStyle::StandardPixmap kind);
