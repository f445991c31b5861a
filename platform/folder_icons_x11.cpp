#include "platform/folder_icons.h"

#include "assets/pictures.h"

#include <QImage>
#include <QPixmap>

using namespace Qt::StringLiterals;

// Where the desktop names no icon theme of its own (only the fallback theme is set, as on a
// bare X server) the style would parse that theme's long index, find no folder there and read
// its own folder pictures through every image plugin: together most of the window's build.
// Those same pictures are read here directly.
QIcon BundledFolderIcon(QStyle::StandardPixmap kind) {
    if (QIcon::themeName() != QIcon::fallbackThemeName())
        return QIcon();
    // The style's own folder pictures come in 16 px alone; the rows are drawn for them.
    const QImage image =
        ReadPng(kind == QStyle::SP_DirOpenIcon
                    ? u":/qt-project.org/styles/commonstyle/images/diropen-16.png"_s
                    : u":/qt-project.org/styles/commonstyle/images/dirclosed-16.png"_s);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
