/*
 * Gathers names through QDirIterator one entry at a time, so a small limit ends the reading early.
 */
#include "browse/folder_reading.h"

#include <QDirIterator>

bool ReadEntries(const QString& folder, qsizetype limit, FolderEntries& entries) {
    // System files stay out, as the desktop hides them.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    qsizetype count = 0;
    while (it.hasNext()) {
        it.next();
        if (++count > limit)
            return false;
        // isDir follows links, so a link to a folder lands among the subfolders.
        if (it.fileInfo().isDir())
            entries.subfolders.append(it.fileName());
        else
            entries.files.Append(it.fileName());
    }
    return true;
}
