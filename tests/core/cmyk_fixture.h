#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

// A CMYK JPEG of one flat colour of inks (0 to 255 each, 255 full), stored inverted as
// Adobe's programs write it; with `profiled`, carrying a CMYK profile made for the test that
// prints every colour as ProfiledCmykColour says. Empty where the build has no lcms2.
QByteArray CmykJpeg(QSize size, int c, int m, int y, int k, bool profiled);

// The same as a TIFF of `bits` (8 or 16) a sample, written to `path`; false where the build
// has no lcms2.
bool WriteCmykTiff(const QString& path, QSize size, int c, int m, int y, int k, bool profiled,
                   int bits);

// The sRGB colour the test's profile gives inks (0 to 255 each): muted inks on a grey paper,
// far from what the plain 1 - ink conversion gives.
QColor ProfiledCmykColour(int c, int m, int y, int k);
