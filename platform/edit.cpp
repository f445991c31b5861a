#include "platform/edit.h"

#include <QKeyEvent>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::keyPressEvent(QKeyEvent* event) {
    Q_EMIT KeyDown();
    QLineEdit::keyPressEvent(event);
}

void TEdit::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    // While a key is held the system sends a release before every repeated press; only the
    // real release counts.
    if (!event->isAutoRepeat())
        Q_EMIT KeyUp();
}
