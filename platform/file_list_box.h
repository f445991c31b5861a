#pragma once

#include <QListView>
#include <QStringList>

class QStringListModel;

// The files of one folder, one name a row. Built to stay quick on folders of a hundred
// thousand files: one shared list of names, rows of one fixed height.
class TFileListBox : public QListView {
    Q_OBJECT

public:
    explicit TFileListBox(QWidget* parent);

    // Fills the list with the files of `folder`, nothing selected. Raises no Click.
    void SetDirectory(const QString& folder);

    // The file names shown, without the folder, in the order shown.
    const QStringList& Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }
    // How many files of the folder are not shown because their names cannot be written as
    // text (see DecodeFileName).
    qsizetype LeftOut() const { return m_leftOut; }
    // The selected row, -1 for none.
    int ItemIndex() const;
    // Selects a row (-1, or any row out of range, for none). Raises no Click.
    void SetItemIndex(int index);

Q_SIGNALS:
    // Whenever the user moves the selection to another entry, by mouse or keyboard.
    void Click();
    // When the user double-clicks an entry.
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void SelectionMoved();

    QStringListModel* m_model;
    QStringList m_items;
    qsizetype m_leftOut = 0;
    int m_reportedIndex = -1;
    bool m_quiet = false;
};
