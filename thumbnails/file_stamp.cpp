/*
 * Fills a FileStamp from one stat or lstat call on Linux and Darwin, and from QFileInfo elsewhere.
 * Both branches store the modification time in nanoseconds since the epoch, though QFileInfo's is
 * only precise to the millisecond.
 */
#include "thumbnails/file_stamp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_LINUX) || defined(Q_OS_DARWIN)
#include <sys/stat.h>
#endif

FileStamp StampOf(const QString& path, bool followLinks) {
    FileStamp stamp;
#if defined(Q_OS_LINUX) || defined(Q_OS_DARWIN)
    // QFileInfo would turn every time into a local QDateTime, which costs more than the stat.
    struct stat info;
    const QByteArray name = QFile::encodeName(path);
    // Any failure, not just a missing file, returns the default stamp with exists false.
    if ((followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG(info.st_mode);
    stamp.link = S_ISLNK(info.st_mode);
    stamp.size = qint64(info.st_size);
#if defined(Q_OS_DARWIN)
    stamp.modified = qint64(info.st_mtimespec.tv_sec) * 1000000000 + info.st_mtimespec.tv_nsec;
#else
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
#endif
#else
    const QFileInfo info(path);
    stamp.link = !followLinks && info.isSymLink();
    // info.exists() follows links, so a link whose target is gone counts as existing only through
    // stamp.link.
    stamp.exists = stamp.link || info.exists();
    stamp.regular = !stamp.link && info.isFile();
    stamp.size = stamp.regular ? info.size() : 0;
    if (stamp.regular)
        stamp.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}
