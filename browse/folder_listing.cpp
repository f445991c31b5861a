#include "browse/folder_listing.h"

#include "names/file_names.h"
#include "names/natural_order.h"

#include <QString>

#include <limits>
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

namespace {

// Reads the folder with readdir, which tells the kind of most entries without a stat call.
// QDirIterator builds a file information object per entry; on a folder of a hundred thousand
// pictures that alone took longer than sorting them. False when the folder holds more than
// `limit` entries.
bool ReadEntries(const QString& folder, qsizetype limit, FolderEntries& entries) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return true;
    const int dirFd = ::dirfd(dir);
    qsizetype count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        // Hidden entries, "." and ".." included.
        if (entry->d_name[0] == '.')
            continue;
        if (++count > limit) {
            ::closedir(dir);
            return false;
        }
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
    return true;
}

} // namespace

#else

namespace {

bool ReadEntries(const QString& folder, qsizetype limit, FolderEntries& entries) {
    // System files stay out, as the desktop hides them.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    qsizetype count = 0;
    while (it.hasNext()) {
        it.next();
        if (++count > limit)
            return false;
        if (it.fileInfo().isDir())
            entries.subfolders.append(it.fileName());
        else
            entries.files.Append(it.fileName());
    }
    return true;
}

} // namespace

#endif

FolderEntries ReadFolderEntries(const QString& folder) {
    FolderEntries entries;
    ReadEntries(folder, std::numeric_limits<qsizetype>::max(), entries);
    return entries;
}

void SortEntries(FolderEntries& entries) {
    SortNatural(entries.files);
    SortNatural(entries.subfolders);
}

FolderEntries ListFolder(const QString& folder) {
    FolderEntries entries = ReadFolderEntries(folder);
    SortEntries(entries);
    return entries;
}

std::optional<FolderEntries> ListSmallFolder(const QString& folder, qsizetype limit) {
    FolderEntries entries;
    if (!ReadEntries(folder, limit, entries))
        return std::nullopt;
    SortEntries(entries);
    return entries;
}

QStringList ListSubfolders(const QString& folder) {
    QStringList subfolders = ReadFolderEntries(folder).subfolders;
    SortNatural(subfolders);
    return subfolders;
}
