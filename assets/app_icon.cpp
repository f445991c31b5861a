#include "assets/app_icon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>

QIcon PixtomaAppIcon() {
    // Same list as PIXTOMA_WINDOW_ICON_SIZES in CMakeLists.txt. QIcon decodes each file as it
    // is added, and the window system is handed every size, so only the sizes a window shows
    // are here: title bars and task bars at 16 to 64 px, and those at twice the size on dense
    // screens. Launchers and menus take the large sizes from the installed icon theme.
    static constexpr int sizes[] = {16, 24, 32, 48, 64, 96, 128};
    QIcon icon;
    for (const int size : sizes) {
        // Read as PNG by name: a reader left to find the kind of a file asks every image
        // plugin, loading each one, which at start-up costs more than the decoding.
        QImageReader reader(QStringLiteral(":/icons/pixtoma-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
