#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// Shows one picture from the top-left corner, over whatever lies behind the control.
// With Stretch the picture fills the control (keeping its proportions when Proportional
// too); without Stretch it is drawn at its own size, reduced to fit when Proportional.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent);

    const QImage& Picture() const { return m_picture; }
    void SetPicture(const QImage& picture);

    bool Proportional() const { return m_proportional; }
    void SetProportional(bool proportional);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool stretch);

    // Where a picture of size `picture` lands in a view of size `view` when it is scaled as
    // large as fits with its proportions kept; empty when either size is empty.
    static QRect FitRect(QSize picture, QSize view);
    // Where the picture lands in this control with the current settings.
    QRect TargetRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DropCache();

    QImage m_picture;
    bool m_proportional = true;
    bool m_stretch = true;
    // The picture scaled for the last target size, so that repaints only copy pixels.
    QPixmap m_scaled;
};
