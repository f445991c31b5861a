#include "platform/file_list_box.h"

#include "browse/folder_listing.h"
#include "platform/list_row_delegate.h"

#include <QAbstractListModel>
#include <QMouseEvent>
#include <QScopedValueRollback>

// The rows of the file list: a row's text is made from the shared block when the view asks for
// it, for the rows on screen.
class NameListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const NameList& Names() const { return m_names; }
    void SetNames(const NameList& names) {
        beginResetModel();
        m_names = names;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_names.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_names.size() ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return m_names.at(index.row()).toString();
    }

private:
    NameList m_names;
};

TFileListBox::TFileListBox(QWidget* parent) : QListView(parent), m_model(new NameListModel(this)) {
    setModel(m_model);
    setItemDelegate(new ListRowDelegate(this));
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFileListBox::SelectionMoved);
}

void TFileListBox::SetDirectory(const QString& folder) {
    const FolderEntries entries = ListFolder(folder);
    SetFiles(entries.files, entries.filesLeftOut);
}

void TFileListBox::SetFiles(const NameList& names, qsizetype leftOut) {
    const QScopedValueRollback quiet(m_quiet, true);
    m_leftOut = leftOut;
    m_model->SetNames(names);
    m_reportedIndex = -1;
}

const NameList& TFileListBox::Names() const {
    return m_model->Names();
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

void TFileListBox::LayOutUpTo(const QModelIndex& index) {
    // A row the slices have not reached yet has no place on screen, and the view would select
    // and scroll by that missing place: a jump there lays out the rest of the list first.
    if (!index.isValid() || !visualRect(index).isEmpty())
        return;
    setLayoutMode(QListView::SinglePass);
    doItemsLayout();
    setLayoutMode(QListView::Batched);
}

QModelIndex TFileListBox::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // Where End or Page Down lands is worked out from the rows laid out so far.
    LayOutUpTo(m_model->index(Count() - 1));
    return QListView::moveCursor(cursorAction, modifiers);
}

void TFileListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    LayOutUpTo(index);
    QListView::scrollTo(index, hint);
}

void TFileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    const bool onEntry = indexAt(event->position().toPoint()).isValid();
    QListView::mouseDoubleClickEvent(event);
    if (onEntry && event->button() == Qt::LeftButton)
        Q_EMIT DblClick();
}
