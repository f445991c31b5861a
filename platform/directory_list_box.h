#pragma once

#include "browse/folder_listing.h"
#include "names/name_list.h"

#include <QFutureWatcher>
#include <QIcon>
#include <QListWidget>
#include <QPointer>
#include <QString>

class TFileListBox;

// The folder browser: the chain of folders from the root down to the current one, each one
// step further in, then the current folder's subfolders one step further still. Opening an
// entry (double-click, or Enter on the selected one) moves there.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT

public:
    // Starts at the process's current folder, without raising Change, listed as every folder
    // it moves to is (see SetDirectory).
    explicit TDirectoryListBox(QWidget* parent);
    ~TDirectoryListBox() override;
    // A folder of up to this many entries is listed and sorted at once: the wait is too short
    // to see, and a window opening on it is complete in its first frame. A larger one is
    // listed and sorted on a worker: the tree shows the chain of folders down to it and the
    // file list nothing until the listing comes in.
    static constexpr qsizetype kListAtOnceLimit = 2000;

    // The current folder in native form; a root keeps its separator ("/", "C:\").
    QString Directory() const { return m_directory; }
    // Moves to the folder named by `path` (relative to the process's current folder when not
    // absolute), makes it the process's current folder, refreshes the linked file list (or,
    // for a large folder, starts listing it) and raises Change before returning. Text equal
    // to Directory() does nothing; the same folder written another way is a move. A listing
    // still running for an earlier folder is dropped. Throws PixtomaError when `path` is not
    // an existing folder.
    void SetDirectory(const QString& path);
    // Whether a large folder's listing is still to come in.
    bool Listing() const { return m_listingPending; }
    // Waits for that listing and shows it, for whatever needs the whole folder at once (a
    // command over its files; a key or click on the tree, which acts on the complete tree).
    void FinishListing();

    // The file list that shows the files of the current folder; it follows every move.
    void SetFileList(TFileListBox* fileList);

Q_SIGNALS:
    // After every move, whoever caused it.
    void Change();
    // After every move, before Change, with the new Directory(); the drive box follows it.
    void DirectoryShown(const QString& directory);
    // When a large folder's listing has come in, and the tree and the file list show it.
    void Listed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void List(const QString& cleanPath);
    void ShowListing();
    void ShowEntries(FolderEntries entries);
    void MoveTo(const QString& cleanPath);
    void Fill(const QStringList& subfolders);
    void OpenEntry(const QListWidgetItem* entry);

    QString m_directory;
    QPointer<TFileListBox> m_fileList;
    // The files of the current folder, as the file list shows them.
    NameList m_files;
    qsizetype m_filesLeftOut = 0;
    // The listing of a large folder; a newer one replaces it, and its result is dropped.
    QFutureWatcher<FolderEntries>* m_listing;
    bool m_listingPending = false;
    // Made once: the style builds them anew on every call.
    QIcon m_openIcon;
    QIcon m_closedIcon;
};
