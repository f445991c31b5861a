/*
 * Draws one image through a cached pixmap that is already scaled to its place in the widget. The
 * setters go through DropCache, which empties the cache and asks for a repaint; paintEvent then
 * takes the place from TargetRect and rebuilds the cache only when it is empty or has the wrong
 * pixel size. A resize is caught by that size check, so it needs no handler of its own.
 */
#include "platform/image_view.h"

#include "platform/accessible_role.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    // A picture, to assistive technology; what it shows is said by the accessible name its
    // owner gives it.
    SetAccessibleRole("TImage", QAccessible::Graphic);
}

void TImage::SetPicture(const QImage& picture) {
    m_picture = picture;
    DropCache();
}

void TImage::SetProportional(bool proportional) {
    if (proportional == m_proportional)
        return;
    m_proportional = proportional;
    DropCache();
}

void TImage::SetStretch(bool stretch) {
    if (stretch == m_stretch)
        return;
    m_stretch = stretch;
    DropCache();
}

void TImage::DropCache() {
    m_scaled = QPixmap();
    update();
}

QRect TImage::FitRect(QSize picture, QSize view) {
    if (picture.isEmpty() || view.isEmpty())
        return {};
    // Whole-number arithmetic, so the side that limits the scale fills the view exactly.
    const qint64 pw = picture.width();
    const qint64 ph = picture.height();
    const qint64 vw = view.width();
    const qint64 vh = view.height();
    // Compares vw/pw with vh/ph without dividing. A 400x300 picture in a 200x200 view gives 60000
    // <= 80000, so the width is the limit and the result is 200x150.
    if (vw * ph <= vh * pw) {
        // Adding half the divisor rounds to the nearest pixel. The floor of 1 keeps a very flat
        // picture visible: 1000x1 in 100x100 would otherwise get height 0.
        const qint64 h = qMax<qint64>(1, (ph * vw + pw / 2) / pw);
        return {0, 0, int(vw), int(h)};
    }
    const qint64 w = qMax<qint64>(1, (pw * vh + ph / 2) / ph);
    return {0, 0, int(w), int(vh)};
}

QRect TImage::TargetRect() const {
    const QSize picture = m_picture.size();
    const QSize view = size();
    if (picture.isEmpty() || view.isEmpty())
        return {};
    if (m_stretch)
        return m_proportional ? FitRect(picture, view) : QRect(QPoint(0, 0), view);
    const bool tooLarge = picture.width() > view.width() || picture.height() > view.height();
    if (m_proportional && tooLarge)
        return FitRect(picture, view);
    return {QPoint(0, 0), picture};
}

void TImage::paintEvent(QPaintEvent* /*event*/) {
    const QRect target = TargetRect();
    if (target.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // The cache is kept in device pixels: at ratio 1.5 a 200x150 target needs 300x225. TargetRect
    // has settled the proportions, so the scaling below may ignore them.
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (m_scaled.isNull() || m_scaled.size() != pixels) {
        m_scaled = QPixmap::fromImage(
            m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // Without the ratio the pixmap would be drawn at its pixel count, 1.5 times too large in
        // that example.
        m_scaled.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), m_scaled);
}
