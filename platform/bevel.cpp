/*
 * Draws a sunken horizontal line that stretches in width and keeps a fixed height.
 */
#include "platform/bevel.h"

TBevel::TBevel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TBevel::sizeHint() const {
    return {QFrame::sizeHint().width(), 2};
}
