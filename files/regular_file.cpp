#include "files/regular_file.h"

#include "files/file_errors.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX

// Opens the file, or says why not.
static QString OpenRegular(QFile& file, const QString& path) {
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

#else

static QString OpenRegular(QFile& file, const QString& path) {
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
        return NotRegularFileText();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return QString();
}

#endif

void OpenRegularFile(QFile& file, const QString& path) {
    const QString reason = OpenRegular(file, path);
    if (!reason.isNull())
        ThrowFileError(QStringLiteral("otworzyć"), path, reason);
}

bool TryOpenRegularFile(QFile& file, const QString& path) {
    return OpenRegular(file, path).isNull();
}
