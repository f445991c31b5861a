#pragma once

#include <QPushButton>

// A push button; Click is raised when it is pressed with the mouse, or with Space or Enter
// while it has the focus.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

Q_SIGNALS:
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
