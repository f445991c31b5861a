#pragma once

#include <QLabel>

// One line of text that sizes itself to its text, keeping its left and top; it lets mouse
// clicks through to what lies under it.
class TLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

protected:
    void changeEvent(QEvent* event) override;

private:
    void FitToText();
};
