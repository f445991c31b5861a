#include "platform/label.h"

#include <QEvent>

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    // Captions come from templates and file names; "<b>" in one must show as typed.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    FitToText();
}

void TLabel::SetCaption(const QString& caption) {
    setText(caption);
    FitToText();
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitToText();
}

void TLabel::FitToText() {
    resize(sizeHint());
}
