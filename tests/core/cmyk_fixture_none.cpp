#include "cmyk_fixture.h"

QByteArray CmykJpeg(QSize, int, int, int, int, bool) {
    return {};
}

QColor ProfiledCmykColour(int, int, int, int) {
    return {};
}
