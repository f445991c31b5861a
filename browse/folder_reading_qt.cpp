#include "browse/folder_reading.h"

#include <QDirIterator>
#include <QFileInfo>

#include <cerrno>

bool ReadEntries(const QString& folder, qsizetype limit, FolderEntries& entries) {
    // The iterator says nothing of a folder it cannot read.
    if (!QFileInfo(folder).isReadable()) {
        entries.readError = EACCES;
        return true;
    }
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
