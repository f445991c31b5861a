#pragma once

#include "names/name_list.h"

#include <QIcon>
#include <QListWidget>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>

class BackgroundListing;
class TFileListBox;

// The folder browser: the chain of folders from the root down to the current one, each one
// step further in, then the current folder's subfolders one step further still. Opening an
// entry (double-click, or Enter on the selected one) moves there.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT

public:
    // Starts at the process's current folder, without raising Change. A start folder whose
    // entries take at least kReadLaterFrom bytes on disk is read on a thread of its own
    // while the window is built: until the tree's first paint, or the first key or click on
    // it, the tree shows the chain of folders alone, and its subfolders come right after,
    // with the linked file list's files.
    explicit TDirectoryListBox(QWidget* parent);
    ~TDirectoryListBox() override;
    // About 10,000 camera files' worth; a folder with fewer entries is read in a few
    // milliseconds, and the window shows it complete in its first frame.
    static constexpr qint64 kReadLaterFrom = 256 * 1024;
    // Before the window is built, before the application object even: starts reading `folder`
    // on a thread when it is that large, so the reading runs while the program connects to the
    // display, and the first tree made in that folder takes it. Keep what it gives until the
    // window is gone: a reading no tree took is dropped with it.
    class EarlyReading {
    public:
        EarlyReading() = default;
        EarlyReading(EarlyReading&& other) noexcept : m_active(std::exchange(other.m_active, false)) {}
        EarlyReading& operator=(EarlyReading&&) = delete;
        ~EarlyReading();
        // Waits until the reading is done, unless a tree took it already (then the tree waits
        // for it where it needs it).
        void Wait() const;

    private:
        friend class TDirectoryListBox;
        bool m_active = false;
    };
    [[nodiscard]] static EarlyReading BeginReadingStartFolder(const QString& folder);

    // The current folder in native form; a root keeps its separator ("/", "C:\").
    QString Directory() const { return m_directory; }
    // Moves to the folder named by `path` (relative to the process's current folder when not
    // absolute), makes it the process's current folder, refreshes the linked file list and
    // raises Change before returning. Text equal to Directory() does nothing; the same folder
    // written another way is a move. Throws PixtomaError when `path` is not an existing folder.
    void SetDirectory(const QString& path);

    // The file list that shows the files of the current folder; it follows every move. The
    // first list linked gets the files of the start folder from the tree's own reading of it.
    void SetFileList(TFileListBox* fileList);

Q_SIGNALS:
    // After every move, whoever caused it.
    void Change();
    // After every move, before Change, with the new Directory(); the drive box follows it.
    void DirectoryShown(const QString& directory);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FinishStartListing();
    void MoveTo(const QString& cleanPath);
    void Fill(const QStringList& subfolders);
    void OpenEntry(const QListWidgetItem* entry);

    QString m_directory;
    QPointer<TFileListBox> m_fileList;
    // The files of the start folder, read with its subfolders, until a file list takes them.
    NameList m_startFiles;
    qsizetype m_startFilesLeftOut = 0; // of the start folder, for the file list
    bool m_haveStartFiles = false;
    // The start folder being read, until its subfolders are shown; null otherwise.
    std::shared_ptr<BackgroundListing> m_startListing;
    // The same reading, until a file list takes its files.
    std::shared_ptr<BackgroundListing> m_startFilesListing;
    bool m_startListingQueued = false;
    // Made once: the style builds them anew on every call.
    QIcon m_openIcon;
    QIcon m_closedIcon;
};
