#pragma once

// Folder entries that are not regular files, for the tests that make sure such an entry never
// blocks, never runs on without end and is never written through: pipes, sockets, links to
// devices and to a file that opens but cannot be read, names that are no text, folders that
// cannot be listed. Each maker tells whether it made the entry, for the test to check.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

// A named pipe no one writes to: opening it to read would wait for good.
inline bool MakePipe(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A socket as a server leaves it in a folder: bound, no longer listened on.
inline bool MakeSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A link to a device that never comes to an end when read.
inline bool LinkToEndlessDevice(const QString& path) {
    return QFile::link(QStringLiteral("/dev/zero"), path);
}

// A link to a device that takes every write and keeps none of it.
inline bool LinkToNullDevice(const QString& path) {
    return QFile::link(QStringLiteral("/dev/null"), path);
}

#ifdef Q_OS_LINUX
// A link to a file that opens but cannot be read from its start, whoever reads it, root too:
// this process's own memory.
inline bool LinkToUnreadableFile(const QString& path) {
    return QFile::link(QStringLiteral("/proc/self/mem"), path);
}
#endif

// An empty file named by `path`'s bytes, which need not be text, removed by the same bytes when
// this goes: a temporary folder cannot name it to remove it.
class FileNamedByBytes {
public:
    explicit FileNamedByBytes(QByteArray path) : m_path(std::move(path)) {
        const int fd = ::open(m_path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        m_made = fd >= 0;
        if (m_made)
            ::close(fd);
    }
    ~FileNamedByBytes() {
        if (m_made)
            ::unlink(m_path.constData());
    }
    FileNamedByBytes(const FileNamedByBytes&) = delete;
    FileNamedByBytes& operator=(const FileNamedByBytes&) = delete;

    bool Made() const { return m_made; }
    // Removes it now; true when it was there to remove.
    bool Remove() {
        const bool removed = m_made && ::unlink(m_path.constData()) == 0;
        m_made = false;
        return removed;
    }

private:
    QByteArray m_path;
    bool m_made = false;
};

// A folder that its owner may write into but neither list nor enter while this lives (root
// still may); its owner's full rights come back when this goes.
class UnreadableFolder {
public:
    explicit UnreadableFolder(QString path) : m_path(std::move(path)) {
        m_made = QFile::setPermissions(m_path, QFileDevice::WriteOwner);
    }
    ~UnreadableFolder() {
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }
    UnreadableFolder(const UnreadableFolder&) = delete;
    UnreadableFolder& operator=(const UnreadableFolder&) = delete;

    bool Made() const { return m_made; }

private:
    QString m_path;
    bool m_made = false;
};
#endif
