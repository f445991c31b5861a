#include "files/regular_file_system.h"

#include "files/file_errors.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString OpenRegular(QFile& file, const QString& path) {
    // O_NONBLOCK makes the open of a pipe return at once; the kind is then checked on what was
    // opened, not on the path, so nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return SystemErrorText(errno);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return SystemErrorText(error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return NotRegularFileText();
    }
    // Reads of a regular file never block anyway; the flag only has to be off for them to
    // behave as plain reads do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return QString();
}
