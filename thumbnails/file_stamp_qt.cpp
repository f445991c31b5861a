/*
 * Fills a FileStamp through QFileInfo alone, with whole milliseconds scaled to nanoseconds, so 5
 * ms past the epoch is stored as 5000000.
 */
#include "thumbnails/file_stamp.h"

#include <QDateTime>
#include <QFileInfo>

FileStamp StampOf(const QString& path, bool followLinks) {
    FileStamp stamp;
    const QFileInfo info(path);
    stamp.link = !followLinks && info.isSymLink();
    stamp.exists = stamp.link || info.exists();
    stamp.regular = !stamp.link && info.isFile();
    stamp.size = stamp.regular ? info.size() : 0;
    if (stamp.regular)
        stamp.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
    return stamp;
}
