/*
 * Leaves the drawing to QStyledItemDelegate and changes only the rectangle and the size it works
 * with. Both methods read the indent level from the model through IndentRole, so a row's width
 * grows by as much as paint shifts it.
 */
#include "platform/list_row_delegate.h"

#include <QPainter>

ListRowDelegate::ListRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const int indent = index.data(IndentRole).toInt() * IndentStep;
    if (indent == 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem shifted(option);
    // Only the left edge moves, so the row gets narrower and its right edge stays: level 2 starts
    // 20 pixels further in.
    shifted.rect.setLeft(option.rect.left() + indent);
    QStyledItemDelegate::paint(painter, shifted, index);
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const QSize natural = QStyledItemDelegate::sizeHint(option, index);
    return {natural.width() + index.data(IndentRole).toInt() * IndentStep, RowHeight};
}
