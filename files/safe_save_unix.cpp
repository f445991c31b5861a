#include "files/safe_save.h"

#include "files/file_errors.h"

#include <QFile>
#include <QThreadPool>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

// Small pieces are gathered into one write; large ones go straight to the file.
constexpr qsizetype kBufferSize = 64 * 1024;
// From this size on, a replaced file is let go on another thread.
constexpr qint64 kLargeFile = 1024 * 1024;
// Saves of one file at the same time, each with its own temporary file.
constexpr int kSlots = 64;

const QString& SaveVerb() {
    static const QString verb = QStringLiteral("zapisać");
    return verb;
}

// Writes every byte, or returns why not (an errno value).
int WriteAll(int fd, QByteArrayView bytes) {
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

enum class Lock { Taken, Held, Unsupported };

// The lock that marks a temporary file as in use, taken without waiting. It belongs to the
// open file (not to the process, as a plain fcntl lock would), so that two saves in one
// process keep out of each other's way too; the system lets it go when the process dies.
Lock TryLock(int fd) {
#ifdef F_OFD_SETLK
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const int result = ::fcntl(fd, F_OFD_SETLK, &lock);
#else
    const int result = ::flock(fd, LOCK_EX | LOCK_NB);
#endif
    if (result == 0)
        return Lock::Taken;
    return errno == EAGAIN || errno == EACCES || errno == EWOULDBLOCK ? Lock::Held
                                                                      : Lock::Unsupported;
}

// The locks a save takes of a leftover it can only read, both without waiting: a save killed
// after giving its temporary the replaced file's permissions leaves it read-only, and for
// reading the lock a save marks its temporary with comes only shared. Shared, it still keeps
// out a save in progress (and a new one that has not locked its file yet); the exclusive lock
// beside it keeps out anyone else removing the same leftover, who could otherwise find the
// name still on it and then remove another save's new file put there meanwhile. (Without
// locks of the first kind, saves mark their temporaries with the second, which then keeps out
// both.) Leftovers it can write are locked as saves lock their own, which also works where
// the second kind needs a file open for writing (NFS).
bool TryLockReadOnlyLeftover(int fd) {
#ifdef F_OFD_SETLK
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0)
        return false;
#endif
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes what stands at a temporary file's name when it is no save in progress: a regular
// file no one holds the lock of (its save was killed), or a link (a save never makes one;
// removing it touches only the link). True when the name is free again.
bool RemoveIfLeftover(const QByteArray& path) {
    struct stat seen;
    if (::lstat(path.constData(), &seen) != 0)
        return errno == ENOENT;
    if (S_ISLNK(seen.st_mode))
        return ::unlink(path.constData()) == 0 || errno == ENOENT;
    if (!S_ISREG(seen.st_mode))
        return false;
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.constData(), O_RDWR | kFlags);
    const bool writable = fd >= 0;
    if (!writable && errno == EACCES)
        fd = ::open(path.constData(), O_RDONLY | kFlags);
    if (fd < 0)
        return errno == ENOENT;
    struct stat opened;
    bool removed = false;
    // With the locks taken, the name is checked to hold still the file that was locked: a
    // save that finished may have renamed it away and another one put its own there, which
    // must not be touched. Anyone else who would remove the name needs the locks held here.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        (writable ? TryLock(fd) == Lock::Taken : TryLockReadOnlyLeftover(fd))) {
        struct stat now;
        if (::lstat(path.constData(), &now) != 0)
            removed = errno == ENOENT;
        else if (SameFile(now, opened))
            removed = ::unlink(path.constData()) == 0 || errno == ENOENT;
    }
    ::close(fd);
    return removed;
}

// The permission bits `permissions` allows (the owner's, the group's and others'; the
// current user's are the owner's here).
mode_t ModeBitsOf(QFileDevice::Permissions permissions) {
    mode_t bits = 0;
    const std::pair<QFileDevice::Permission, mode_t> pairs[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto& [permission, bit] : pairs) {
        if (permissions.testFlag(permission))
            bits |= bit;
    }
    // The set-id and sticky bits go with an unrestricted file only.
    if (permissions == QFileDevice::Permissions::fromInt(0x7777))
        bits |= S_ISUID | S_ISGID | S_ISVTX;
    return bits;
}

QByteArray TemporaryPath(const QByteArray& folder, const QByteArray& stem, int slot) {
    QByteArray path = folder + '.' + stem;
    if (slot > 0)
        path += '.' + QByteArray::number(slot);
    return path + ".pixtoma-part";
}

} // namespace

struct SafeSave::Handle {
    int fd = -1;
    int lockFd = -1;      // holds the lock until the rename is done, when fd is already closed
    QByteArray temporary; // path of the temporary file, as the system spells it
    QByteArray target;
    mode_t mode = 0;
    bool keepMode = false;
    bool replacesLarge = false;

    // Creates the temporary file and takes its lock. False (and errno set) when it cannot.
    bool Create(const QByteArray& folder, const QByteArray& stem);

    void Discard() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        // Removed while the lock is still held, so that no other save takes it meanwhile.
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        temporary.clear();
        ReleaseLock();
    }
    void ReleaseLock() {
        if (lockFd >= 0)
            ::close(lockFd);
        lockFd = -1;
    }
};

bool SafeSave::Handle::Create(const QByteArray& folder, const QByteArray& stem) {
    int error = EEXIST;
    for (int slot = 0; slot < kSlots; ++slot) {
        const QByteArray path = TemporaryPath(folder, stem, slot);
        for (int attempt = 0; attempt < 3; ++attempt) {
            // O_EXCL and O_NOFOLLOW: whatever is at the name, link or not, is never opened
            // for writing.
            fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0666);
            if (fd < 0) {
                if (errno != EEXIST)
                    return false;
                // A leftover of a killed save is removed and its name taken; a save in
                // progress keeps its name, and this one tries the next.
                if (RemoveIfLeftover(path))
                    continue;
                break;
            }
            const Lock lock = TryLock(fd);
            struct stat opened;
            // Between the creation and the lock, a save that took the new file for a leftover
            // may have locked it (and then removes it) or removed it already.
            const bool ours =
                lock != Lock::Held && ::fstat(fd, &opened) == 0 && opened.st_nlink > 0;
            if (ours && lock == Lock::Taken)
                lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (ours && (lock == Lock::Unsupported || lockFd >= 0)) {
                temporary = path;
                return true;
            }
            error = errno;
            ::close(fd);
            fd = -1;
            if (lock == Lock::Held)
                break;
        }
    }
    errno = error;
    return false;
}

SafeSave::SafeSave(const QString& path, Options options)
    : m_path(path), m_options(options), m_handle(std::make_unique<Handle>()) {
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
    if (!h.Create(folder, stem))
        ThrowFileError(SaveVerb(), m_path, SystemErrorText(errno));
    const mode_t allowed = ModeBitsOf(options.permissionsAtMost);
    if (allowed != 07777) {
        h.mode &= allowed;
        struct stat created;
        if (::fstat(h.fd, &created) != 0)
            Fail(SystemErrorText(errno));
        if ((created.st_mode & 07777 & ~allowed) != 0 &&
            ::fchmod(h.fd, created.st_mode & 07777 & allowed) != 0)
            Fail(SystemErrorText(errno));
    }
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
    if (m_options.sync && ::fsync(h.fd) != 0)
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
    if (h.replacesLarge && m_options.releaseReplacedLater)
        previous = ::open(h.target.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
#endif
    if (::rename(h.temporary.constData(), h.target.constData()) != 0) {
        if (previous >= 0)
            ::close(previous);
        Fail(SystemErrorText(errno));
    }
    h.temporary.clear();
    h.ReleaseLock();
    if (previous >= 0)
        QThreadPool::globalInstance()->start([previous] { ::close(previous); });
    if (!m_options.sync)
        return;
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

void SafeSave::RemoveLeftover(const QString& path) {
    RemoveIfLeftover(QFile::encodeName(path));
}
