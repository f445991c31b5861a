#include "platform/file_list_box.h"

#include "browse/folder_listing.h"
#include "platform/list_row_delegate.h"

#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStringListModel>

TFileListBox::TFileListBox(QWidget* parent)
    : QListView(parent), m_model(new QStringListModel(this)) {
    setModel(m_model);
    setItemDelegate(new ListRowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFileListBox::SelectionMoved);
}

void TFileListBox::SetDirectory(const QString& folder) {
    const QScopedValueRollback quiet(m_quiet, true);
    m_items = ListFolderFiles(folder, &m_leftOut);
    m_model->setStringList(m_items);
    m_reportedIndex = -1;
}

int TFileListBox::ItemIndex() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TFileListBox::SetItemIndex(int index) {
    const QScopedValueRollback quiet(m_quiet, true);
    if (index < 0 || index >= Count()) {
        selectionModel()->clear();
    } else {
        const QModelIndex row = m_model->index(index);
        selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        scrollTo(row);
    }
    m_reportedIndex = ItemIndex();
}

void TFileListBox::SelectionMoved() {
    if (m_quiet)
        return;
    const int index = ItemIndex();
    if (index == m_reportedIndex)
        return;
    m_reportedIndex = index;
    Q_EMIT Click();
}

QItemSelectionModel::SelectionFlags TFileListBox::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    // Ctrl+click and Ctrl+Space would clear the only selected entry; a list the program
    // reads its picture from keeps one selected, as the system's list boxes do.
    if (index.isValid() &&
        (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        return QItemSelectionModel::ClearAndSelect;
    return command;
}

void TFileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    const bool onEntry = indexAt(event->position().toPoint()).isValid();
    QListView::mouseDoubleClickEvent(event);
    if (onEntry && event->button() == Qt::LeftButton)
        Q_EMIT DblClick();
}
