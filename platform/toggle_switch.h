#pragma once

#include <QString>
#include <QWidget>

enum TToggleSwitchState { tssOff = 0, tssOn = 1 };

// An on/off switch: a small rounded track with a round thumb at its left, the thumb on the
// right when on, and the caption of the current state beside it. Assistive technology sees a
// check box, checked when on, named after the option it switches (its on-caption, unless an
// accessible name says otherwise), and hears of every change of state.
class TToggleSwitch : public QWidget {
    Q_OBJECT

public:
    explicit TToggleSwitch(QWidget* parent);

    TToggleSwitchState State() const { return m_state; }
    // Does not raise Changed: that is kept for what the user does.
    void SetState(TToggleSwitchState state);

    void SetStateCaptions(const QString& captionOn, const QString& captionOff);
    QString CaptionOn() const { return m_captionOn; }
    QString CaptionOff() const { return m_captionOff; }
    QString Caption() const { return m_state == tssOn ? m_captionOn : m_captionOff; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // After the user flipped the switch with the mouse or the keyboard.
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class ToggleSwitchAccessible;
    void Toggle();
    void AnnounceState();
    QRect TrackRect() const;
    QRect CaptionRect() const;

    TToggleSwitchState m_state = tssOff;
    QString m_captionOn;
    QString m_captionOff;
};
