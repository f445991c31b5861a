#pragma once

#include <QListView>
#include <QStringList>

class QStringListModel;

// The files of one folder, one name a row. Built to stay quick on folders of a hundred
// thousand files: one shared list of names, rows of one fixed height, and rows laid out a
// slice at a time once the first screenful is painted, so the first paint costs the same for
// any number of entries.
class TFileListBox : public QListView {
    Q_OBJECT

public:
    explicit TFileListBox(QWidget* parent);

    // Fills the list with the files of `folder`, nothing selected. Raises no Click.
    void SetDirectory(const QString& folder);
    // Shows `names`, file names already in the order to show, nothing selected. Raises no
    // Click. For whoever has read the folder already.
    void SetFiles(const QStringList& names);

    // The file names shown, without the folder, in the order shown.
    const QStringList& Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }
    // The selected row, -1 for none.
    int ItemIndex() const;
    // Selects a row (-1, or any row out of range, for none). Raises no Click.
    void SetItemIndex(int index);

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    // Whenever the user moves the selection to another entry, by mouse or keyboard.
    void Click();
    // When the user double-clicks an entry.
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void SelectionMoved();
    void LayOutUpTo(const QModelIndex& index);

    QStringListModel* m_model;
    QStringList m_items;
    int m_reportedIndex = -1;
    bool m_quiet = false;
};
