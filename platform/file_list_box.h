#pragma once

#include "names/name_list.h"

#include <QListView>

class NameListModel;

// The files of one folder, one name a row. Built to stay quick on folders of a hundred
// thousand files: one shared block of names, each row's text made only when the row is drawn,
// rows of one fixed height, and rows laid out a slice at a time once the first screenful is
// painted, so the first paint costs the same for any number of entries.
class TFileListBox : public QListView {
    Q_OBJECT

public:
    explicit TFileListBox(QWidget* parent);

    // Fills the list with the files of `folder`, nothing selected. Raises no Click.
    void SetDirectory(const QString& folder);
    // Shows `names`, file names already in the order to show, nothing selected. Raises no
    // Click. For whoever has read the folder already.
    // `leftOut` counts the folder's files left out for their names (see LeftOut).
    void SetFiles(const NameList& names, qsizetype leftOut = 0);

    // The file names shown, without the folder, in the order shown.
    const NameList& Names() const;
    int Count() const { return int(Names().size()); }
    // How many files of the folder are not shown because their names cannot be written as
    // text (see DecodeFileName).
    qsizetype LeftOut() const { return m_leftOut; }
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

    NameListModel* m_model;
    qsizetype m_leftOut = 0;
    int m_reportedIndex = -1;
    bool m_quiet = false;
};
