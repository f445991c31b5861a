#pragma once

#include "names/name_list.h"

#include <QListView>
#include <QStringList>

#include <memory>

class BackgroundListing;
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
    // The same for names in any order, which the list puts in natural order. A long list is
    // sorted and shown only after the list's first paint, so a window opening on a large
    // folder appears at once and its file list fills right after; the accessors below give
    // every name all the same, and any other fill before then replaces this one.
    void SetUnsortedFiles(NameList names, qsizetype leftOut = 0);
    // Up to this many names are sorted and shown at once: the wait is too short to see, and a
    // list that is complete in the window's first frame does not flicker.
    static constexpr qsizetype kFillAtOnceLimit = 2000;
    // The same for the files of a folder still being read: shown after the list's first paint,
    // or as soon as anything asks for them, as above.
    void SetFilesLater(std::shared_ptr<BackgroundListing> listing);

    // The file names shown, without the folder, in the order shown.
    const NameList& Names() const;
    // The same as a QStringList, made when first asked for (a hundred thousand strings are
    // worth making only for whoever wants them one by one).
    const QStringList& Items() const;
    int Count() const { return int(Names().size()); }
    // How many files of the folder are not shown because their names cannot be written as
    // text (see DecodeFileName).
    qsizetype LeftOut() const;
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
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void SelectionMoved();
    void LayOutUpTo(const QModelIndex& index);
    void FinishPendingFill();
    void FinishPendingFill() const { const_cast<TFileListBox*>(this)->FinishPendingFill(); }
    void FillAfterFirstPaint();

    NameListModel* m_model;
    // Items(): the names as strings once asked for, empty until then.
    mutable QStringList m_items;
    // Names waiting for the first paint (SetUnsortedFiles), unsorted, or the listing whose
    // files wait for it (SetFilesLater).
    NameList m_pending;
    std::shared_ptr<BackgroundListing> m_pendingListing;
    bool m_hasPending = false;
    bool m_pendingQueued = false;
    qsizetype m_leftOut = 0;
    int m_reportedIndex = -1;
    bool m_quiet = false;
};
