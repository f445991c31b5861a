/*
 * Weighs the red, green and blue of two colours into luminances and compares those as a ratio. The
 * two Readable functions hold that ratio against kReadableContrast and return their first choice
 * unchanged when it passes. Otherwise one falls back to black or white, and the other shifts the
 * lightness.
 */
#include "platform/colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double Channel(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) +
           0.0722 * Channel(rgb.blueF());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The lighter goes on top, so argument order does not matter; black on white gives 1.05 / 0.05
    // = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextOn(const QColor& background, const QColor& preferred) {
    if (ContrastRatio(preferred, background) >= kReadableContrast)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

QColor ReadableBackgroundFor(const QColor& text, const QColor& background) {
    if (ContrastRatio(text, background) >= kReadableContrast)
        return background;
    const bool lightText = RelativeLuminance(text) > RelativeLuminance(background);
    QColor shade = background.toHsl();
    // At most 20 steps of 5 lightness points reach black or white, which read on anything.
    for (int step = 0; step < 20 && ContrastRatio(text, shade) < kReadableContrast; ++step) {
        // Twenty steps of 13 make 260, enough to cross the whole range; the clamp turns 8 - 13
        // into 0.
        const int lightness = std::clamp(shade.lightness() + (lightText ? -13 : 13), 0, 255);
        shade.setHsl(shade.hslHue(), shade.hslSaturation(), lightness, shade.alpha());
    }
    return shade.toRgb();
}
