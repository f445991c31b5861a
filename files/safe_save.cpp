#include "files/safe_save.h"

#include "files/file_errors.h"
#include "files/regular_file.h"

#include <QFile>
#include <QThreadPool>

#ifdef Q_OS_UNIX
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace {

// Small pieces are gathered into one write; large ones go straight to the file.
constexpr qsizetype kBufferSize = 64 * 1024;
// From this size on, a replaced file is let go on another thread.
constexpr qint64 kLargeFile = 1024 * 1024;

const QString& SaveVerb() {
    static const QString verb = QStringLiteral("zapisać");
    return verb;
}

} // namespace

#ifdef Q_OS_UNIX

// Writes every byte, or returns why not (an errno value).
static int WriteAll(int fd, QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(fd, bytes.data(), size_t(bytes.size()));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write that takes nothing and reports nothing: the disk has no room.
        if (written == 0)
            return ENOSPC;
        bytes = bytes.sliced(written);
    }
    return 0;
}

struct SafeSave::Handle {
    int fd = -1;
    QByteArray temporary; // path of the temporary file, as the system spells it
    QByteArray target;
    mode_t mode = 0;
    bool keepMode = false;
    bool replacesLarge = false;

    void Discard() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        temporary.clear();
    }
};

SafeSave::SafeSave(const QString& path) : m_path(path), m_handle(std::make_unique<Handle>()) {
    Handle& h = *m_handle;
    h.target = QFile::encodeName(path);
    const qsizetype slash = h.target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : h.target.left(slash + 1);
    const QByteArray name = h.target.sliced(slash + 1);
    // A regular file keeps its permissions; a link, or anything else that is not a regular
    // file, says nothing about how the new file should be seen.
    struct stat old;
    if (::lstat(h.target.constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        h.mode = old.st_mode & 07777;
        h.keepMode = true;
        h.replacesLarge = old.st_size >= kLargeFile;
    }
    // Hidden, so that the file list never shows a save in progress; a long name is not
    // repeated, so that the temporary name stays within the system's limit.
    const QByteArray stem = name.size() <= 200 ? name : QByteArray("pixtoma");
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = folder + '.' + stem + '.' +
                                     QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // O_EXCL and O_NOFOLLOW: a name planted in the folder meanwhile, link or not, is
        // never opened, only passed over.
        h.fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
        if (h.fd >= 0) {
            h.temporary = candidate;
            break;
        }
        if (errno != EEXIST)
            break;
    }
    if (h.fd < 0)
        ThrowFileError(SaveVerb(), m_path, SystemErrorText(errno));
    m_buffer.reserve(kBufferSize);
}

SafeSave::~SafeSave() {
    m_handle->Discard();
}

void SafeSave::Fail(const QString& reason) {
    m_handle->Discard();
    ThrowFileError(SaveVerb(), m_path, reason);
}

void SafeSave::Write(QByteArrayView bytes) {
    if (m_handle->fd < 0)
        Fail(SystemErrorText(EBADF));
    if (m_buffer.size() + bytes.size() > kBufferSize)
        Flush();
    if (bytes.size() < kBufferSize)
        m_buffer.append(bytes);
    else if (const int error = WriteAll(m_handle->fd, bytes))
        Fail(SystemErrorText(error));
}

void SafeSave::Flush() {
    if (const int error = WriteAll(m_handle->fd, m_buffer))
        Fail(SystemErrorText(error));
    m_buffer.resize(0);
}

void SafeSave::Commit() {
    Handle& h = *m_handle;
    if (h.fd < 0)
        Fail(SystemErrorText(EBADF));
    Flush();
    if (h.keepMode && ::fchmod(h.fd, h.mode) != 0)
        Fail(SystemErrorText(errno));
    // On file systems that allocate late (and on network shares) the disk may turn out full
    // only here, or at close: either is a failed save.
    if (::fsync(h.fd) != 0)
        Fail(SystemErrorText(errno));
    const int fd = std::exchange(h.fd, -1);
    if (::close(fd) != 0)
        Fail(SystemErrorText(errno));
    // The system frees a replaced file when its last name and handle are gone: its cached
    // pages and its blocks on the disk, milliseconds for a file of megabytes. A handle held
    // across the rename moves that work to another thread, out of the save a user waits for.
    // (A path handle: the file is not opened, whatever it has become meanwhile.)
    int previous = -1;
#ifdef O_PATH
    if (h.replacesLarge)
        previous = ::open(h.target.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
#endif
    if (::rename(h.temporary.constData(), h.target.constData()) != 0) {
        if (previous >= 0)
            ::close(previous);
        Fail(SystemErrorText(errno));
    }
    h.temporary.clear();
    if (previous >= 0)
        QThreadPool::globalInstance()->start([previous] { ::close(previous); });
    // The rename itself is made durable too. The new file is in place whatever this says, so
    // a folder that cannot be synced is no failed save.
    const qsizetype slash = h.target.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : h.target.left(qMax<qsizetype>(1, slash));
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

#else

// Elsewhere the platform's atomic save stands in, with the buffer written out and checked
// before the commit, which does not check it itself.
struct SafeSave::Handle {
    QSaveFile file;
};

SafeSave::SafeSave(const QString& path) : m_path(path), m_handle(std::make_unique<Handle>()) {
    m_handle->file.setFileName(path);
    if (!m_handle->file.open(QIODevice::WriteOnly))
        ThrowFileError(SaveVerb(), m_path, m_handle->file.errorString());
}

SafeSave::~SafeSave() {
    if (m_handle->file.isOpen())
        m_handle->file.cancelWriting();
}

void SafeSave::Fail(const QString& reason) {
    m_handle->file.cancelWriting();
    ThrowFileError(SaveVerb(), m_path, reason);
}

void SafeSave::Write(QByteArrayView bytes) {
    if (m_handle->file.write(bytes.data(), bytes.size()) != bytes.size())
        Fail(m_handle->file.errorString());
}

void SafeSave::Flush() {
    if (!m_handle->file.flush())
        Fail(m_handle->file.errorString());
}

void SafeSave::Commit() {
    Flush();
    if (!m_handle->file.commit())
        Fail(m_handle->file.errorString());
}

#endif

void SaveCopyOfFile(const QString& source, const QString& target) {
    QFile in;
    OpenRegularFile(in, source);
    SafeSave out(target);
    QByteArray chunk(kBufferSize, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got < 0)
            ThrowFileError(QStringLiteral("odczytać"), source, in.errorString());
        if (got == 0)
            break;
        out.Write(QByteArrayView(chunk.constData(), got));
    }
    out.Commit();
}
