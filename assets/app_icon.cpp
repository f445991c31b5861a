#include "assets/app_icon.h"

#include "assets/pictures.h"

#include <QImage>
#include <QPixmap>
#include <QString>

QIcon PixtomaAppIcon() {
    // Same list as PIXTOMA_WINDOW_ICON_SIZES in CMakeLists.txt. The window system is handed
    // every size, so only the sizes a window shows are here: title bars and task bars at 16 to
    // 64 px, and those at twice the size on dense screens. Launchers and menus take the large
    // sizes from the installed icon theme.
    static constexpr int sizes[] = {16, 24, 32, 48, 64, 96, 128};
    QIcon icon;
    for (const int size : sizes) {
        const QImage image = EmbeddedPicture(QStringLiteral("pixtoma-%1").arg(size));
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
