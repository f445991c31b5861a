#include "assets/app_icon.h"

#include <QSize>
#include <QString>

QIcon PixtomaAppIcon() {
    // Same list as PIXTOMA_ICON_SIZES in CMakeLists.txt.
    static constexpr int sizes[] = {16, 24, 32, 48, 64, 72, 96, 128, 256, 512, 768};
    QIcon icon;
    for (const int size : sizes) {
        icon.addFile(QStringLiteral(":/icons/pixtoma-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}
