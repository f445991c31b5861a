#pragma once

#include <QLineEdit>

// A one-line text field. KeyDown comes before the field applies a key, so a handler sees the
// text as it was; KeyUp comes after, with the text as it now is. A key held down gives a
// KeyDown for every repeat and one KeyUp when it is let go. The hint is the tooltip.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent);

    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }

Q_SIGNALS:
    void KeyDown();
    void KeyUp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
