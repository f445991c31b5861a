#include "platform/button.h"

#include <QKeyEvent>

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, &TButton::Click);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    // Qt presses a button with Enter only inside dialogs; the window expects it everywhere.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}
