#include "browse/folder_reading.h"

#include "names/file_names.h"

#include <QFile>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

// Reads the folder with readdir, which tells the kind of most entries without a stat call.
// QDirIterator builds a file information object per entry; on a folder of a hundred thousand
// pictures that alone took longer than sorting them.
bool ReadEntries(const QString& folder, qsizetype limit, FolderEntries& entries) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        entries.readError = errno;
        return true;
    }
    const int dirFd = ::dirfd(dir);
    qsizetype count = 0;
    for (;;) {
        // readdir tells the end from a failure only by errno.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            entries.readError = errno;
            break;
        }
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
