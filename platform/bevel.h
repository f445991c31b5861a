#pragma once

#include <QFrame>

// A lowered groove, two pixels high, that separates parts of a window.
class TBevel : public QFrame {
    Q_OBJECT

public:
    explicit TBevel(QWidget* parent);

    QSize sizeHint() const override;
};
