#include "browse/folder_listing.h"

#include "names/file_names.h"
#include "names/natural_order.h"

#include <QString>

#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#else
#include <QDirIterator>
#endif

#ifdef Q_OS_UNIX

// Reads the folder with readdir, which tells the kind of most entries without a stat call.
// QDirIterator builds a file information object per entry; on a folder of a hundred thousand
// pictures that alone took longer than sorting them.
FolderEntries ReadFolderEntries(const QString& folder) {
    FolderEntries entries;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return entries;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        // Hidden entries, "." and ".." included.
        if (entry->d_name[0] == '.')
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // A link counts as what it points to; a broken one, or an entry gone meanwhile,
            // is no folder.
            struct stat target;
            isFolder = ::fstatat(dirFd, entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        }
        const QByteArrayView bytes(entry->d_name);
        if (!isFolder && IsPlainAscii(bytes))
            entries.files.AppendLatin1(bytes);
        else if (auto name = DecodeFileName(bytes))
            isFolder ? entries.subfolders.append(std::move(*name)) : entries.files.Append(*name);
        else if (!isFolder)
            ++entries.filesLeftOut;
    }
    ::closedir(dir);
    return entries;
}

#else

FolderEntries ReadFolderEntries(const QString& folder) {
    // System files stay out, as the desktop hides them.
    FolderEntries entries;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().isDir())
            entries.subfolders.append(it.fileName());
        else
            entries.files.Append(it.fileName());
    }
    return entries;
}

#endif

FolderEntries ListFolder(const QString& folder) {
    FolderEntries entries = ReadFolderEntries(folder);
    SortNatural(entries.files);
    SortNatural(entries.subfolders);
    return entries;
}

QStringList ListFolderFiles(const QString& folder, qsizetype* leftOut) {
    FolderEntries entries = ReadFolderEntries(folder);
    if (leftOut)
        *leftOut = entries.filesLeftOut;
    SortNatural(entries.files);
    return entries.files.ToStringList();
}

QStringList ListSubfolders(const QString& folder) {
    QStringList subfolders = ReadFolderEntries(folder).subfolders;
    SortNatural(subfolders);
    return subfolders;
}

BackgroundListing::BackgroundListing(const QString& folder) : m_folder(folder) {
    const auto list = [this] {
        try {
            m_entries = ReadFolderEntries(m_folder);
            SortNatural(m_entries.subfolders);
            if (!m_abandoned.load(std::memory_order_relaxed))
                SortNatural(m_entries.files);
        } catch (...) {
            m_error = std::current_exception();
        }
        m_ready.store(true, std::memory_order_release);
    };
    try {
        m_thread = std::thread(list);
    } catch (const std::system_error&) {
        list(); // no thread to be had: the listing is made here and now
    }
}

BackgroundListing::~BackgroundListing() {
    m_abandoned = true;
    if (m_thread.joinable())
        m_thread.join();
}

const FolderEntries& BackgroundListing::Result() {
    if (m_thread.joinable())
        m_thread.join();
    if (m_error)
        std::rethrow_exception(m_error);
    return m_entries;
}
