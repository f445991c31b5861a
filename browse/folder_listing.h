#pragma once

#include "names/name_list.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <thread>

// What the program offers as files: every entry of a folder that is not a folder and not
// hidden. On Unix that includes broken links, pipes and sockets, which a user still sees in the
// folder; on Windows the system files stay out, as the desktop hides them. Folders are the
// entries that are folders (links to folders count), hidden ones left out. Names only, without
// the folder. A folder that cannot be read gives none. Names that cannot be written as text
// (see DecodeFileName) are left out: a file is counted, a folder could not be entered anyway.
struct FolderEntries {
    NameList files;
    QStringList subfolders;
    qsizetype filesLeftOut = 0;
};

// One reading of `folder` for both kinds, in the order the system gives them (not sorted).
FolderEntries ReadFolderEntries(const QString& folder);

// One reading of `folder`, both kinds in natural order.
FolderEntries ListFolder(const QString& folder);

// The files alone and the subfolders alone, in natural order.
// `leftOut`, when given, receives how many files were left out.
QStringList ListFolderFiles(const QString& folder, qsizetype* leftOut = nullptr);
QStringList ListSubfolders(const QString& folder);

// ListFolder made on a thread of its own, started at once, for a caller that has other work to
// do meanwhile. Result() and the destructor wait for it; both belong to the thread that made
// the object.
class BackgroundListing {
public:
    explicit BackgroundListing(const QString& folder);
    ~BackgroundListing();
    BackgroundListing(const BackgroundListing&) = delete;
    BackgroundListing& operator=(const BackgroundListing&) = delete;

    // Waits for the listing and gives it, the same each time. Throws what the listing threw.
    const FolderEntries& Result();
    // Whether Result() would give the listing without waiting.
    bool Ready() const { return m_ready.load(std::memory_order_acquire); }
    const QString& Folder() const { return m_folder; }

private:
    const QString m_folder;
    FolderEntries m_entries;
    std::exception_ptr m_error;
    // Set when nobody wants the result any more: the files are left unsorted.
    std::atomic<bool> m_abandoned{false};
    std::atomic<bool> m_ready{false};
    std::thread m_thread;
};
