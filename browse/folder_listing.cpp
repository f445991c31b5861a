#include "browse/folder_listing.h"

#include "browse/file_names.h"
#include "browse/natural_order.h"

#include <QString>

#ifdef Q_OS_UNIX
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#else
#include <QDir>
#include <QDirIterator>
#endif

namespace {

enum class Want { Files, Folders };

#ifdef Q_OS_UNIX

// Reads the folder with readdir, which tells the kind of most entries without a stat call.
// QDirIterator builds a file information object per entry; on a folder of a hundred
// thousand pictures that alone took longer than sorting them.
QStringList ListNames(const QString& folder, Want want, qsizetype* leftOut) {
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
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
        if (isFolder != (want == Want::Folders))
            continue;
        if (const auto name = DecodeFileName(entry->d_name))
            names.append(*name);
        else if (leftOut)
            ++*leftOut;
    }
    ::closedir(dir);
    SortNatural(names);
    return names;
}

#else

QStringList ListNames(const QString& folder, Want want, qsizetype*) {
    // System files stay out, as the desktop hides them.
    const QDir::Filters filters =
        want == Want::Files ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot;
    QStringList names;
    QDirIterator it(folder, filters);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    SortNatural(names);
    return names;
}

#endif

} // namespace

QStringList ListFolderFiles(const QString& folder, qsizetype* leftOut) {
    if (leftOut)
        *leftOut = 0;
    return ListNames(folder, Want::Files, leftOut);
}

QStringList ListSubfolders(const QString& folder) {
    return ListNames(folder, Want::Folders, nullptr);
}
