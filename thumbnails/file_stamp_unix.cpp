#include "thumbnails/file_stamp.h"

#include <QFile>

#include <sys/stat.h>

namespace {
// Where the system keeps the time of the last change to a file's content.
#ifdef __APPLE__
const timespec& ModifiedOf(const struct stat& info) {
    return info.st_mtimespec;
}
#else
const timespec& ModifiedOf(const struct stat& info) {
    return info.st_mtim;
}
#endif
} // namespace

FileStamp StampOf(const QString& path, bool followLinks) {
    FileStamp stamp;
    // QFileInfo would turn every time into a local QDateTime, which costs more than the stat.
    struct stat info;
    const QByteArray name = QFile::encodeName(path);
    if ((followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG(info.st_mode);
    stamp.link = S_ISLNK(info.st_mode);
    stamp.size = qint64(info.st_size);
    const timespec& modified = ModifiedOf(info);
    stamp.modified = qint64(modified.tv_sec) * 1000000000 + modified.tv_nsec;
    return stamp;
}
