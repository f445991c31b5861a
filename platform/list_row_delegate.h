#pragma once

#include <QStyledItemDelegate>

// Draws the rows of the folder and file lists: every row the same fixed height, as the
// window's layout counts on, and shifted right by the row's indent level when it has one.
class ListRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The model role holding a row's indent level (an int, 0 when absent).
    static constexpr int IndentRole = Qt::UserRole + 1;
    static constexpr int RowHeight = 19;
    static constexpr int IndentStep = 10;

    explicit ListRowDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
