#pragma once

#include <QColor>

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it,
// from 1 (the same lightness) to 21 (black on white); 4.5 is what text needs to be read well.
double ContrastRatio(const QColor& a, const QColor& b);

inline constexpr double kReadableContrast = 4.5;

// `preferred` when it reads well on `background`, else black or white, whichever reads better.
QColor ReadableTextOn(const QColor& background, const QColor& preferred);
