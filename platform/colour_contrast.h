#pragma once

#include <QColor>

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it,
// from 1 (the same lightness) to 21 (black on white); 4.5 is what text needs to be read well.
double ContrastRatio(const QColor& a, const QColor& b);

inline constexpr double kReadableContrast = 4.5;

// `preferred` when it reads well on `background`, else black or white, whichever reads better.
QColor ReadableTextOn(const QColor& background, const QColor& preferred);

// `background` when `text` reads well on it, else the same hue made darker (under light text)
// or lighter (under dark text), step by step, until it does: a selected row keeps the
// desktop's colour, only deep enough for its text.
QColor ReadableBackgroundFor(const QColor& text, const QColor& background);
