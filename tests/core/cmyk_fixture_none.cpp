#include "cmyk_fixture.h"

QByteArray CmykJpeg(QSize, int, int, int, int, bool) {
    return {};
}

QColor ProfiledCmykColour(int, int, int, int) {
    return {};
}

bool WriteCmykTiff(const QString&, QSize, int, int, int, int, bool, int) {
    return false;
}
