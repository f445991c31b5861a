#include "files/safe_save.h"

#include "files/file_errors.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <windows.h>

// The save as Windows does it: the temporary file beside the target is opened without
// FILE_SHARE_DELETE, which is the lock the Unix save takes with fcntl: while a save writes,
// no one can remove its temporary, and a leftover of a killed save (whose handle the system
// closed) is removed by the next save of the same name. The written file is flushed, closed
// and put in place of the target by ReplaceFileW, which keeps what the replaced file carried
// (attributes, security, creation time); a new target gets its name by MoveFileExW with
// write-through.
//
// Between the close and the rename the temporary is not held: another save of the same file
// starting just then may take it for a leftover and remove it. That save then fails, never
// the target, which stays whole as before or is the other save's file.

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;
constexpr int kSlots = 64;

const QString& SaveVerb() {
    static const QString verb = QStringLiteral("zapisać");
    return verb;
}

// The reasons a Windows call gives, in the words the rest of the program uses for them.
QString WindowsErrorText(DWORD error) {
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return QStringLiteral("Plik jest otwarty w innym programie");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return SystemErrorText(ENOSPC);
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return SystemErrorText(EACCES);
    case ERROR_WRITE_PROTECT:
        return SystemErrorText(EROFS);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return SystemErrorText(ENOENT);
    case ERROR_DIRECTORY:
        return SystemErrorText(ENOTDIR);
    case ERROR_FILENAME_EXCED_RANGE:
        return SystemErrorText(ENAMETOOLONG);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return QStringLiteral("Nieprawidłowa nazwa pliku");
    case ERROR_TOO_MANY_OPEN_FILES:
        return SystemErrorText(EMFILE);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return SystemErrorText(ENOMEM);
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
        return SystemErrorText(EIO);
    case ERROR_FILE_TOO_LARGE:
        return SystemErrorText(EFBIG);
    default:
        return QStringLiteral("Błąd systemu nr %1").arg(error);
    }
}

// The path as the wide-character calls take it, with the prefix that lifts their limit of
// 260 characters where the path comes near it (a prefixed path is taken as it is, so it is
// made absolute and clean first).
std::wstring SystemPath(const QString& path) {
    QString native = QDir::toNativeSeparators(path);
    if (native.size() >= MAX_PATH - 12 && !native.startsWith(u"\\\\?\\")) {
        native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
        if (native.startsWith(u"\\\\"))
            native = QStringLiteral("\\\\?\\UNC\\") + native.sliced(2);
        else
            native = QStringLiteral("\\\\?\\") + native;
    }
    return native.toStdWString();
}

DWORD Attributes(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str());
}

// Removes a temporary file no save holds. A live save's handle does not share deletion, so
// the removal of its file fails, and it is left to it. One made read-only (no save makes it
// so) loses that first. True when the name is free again.
bool RemoveIfLeftover(const std::wstring& path) {
    if (::DeleteFileW(path.c_str()))
        return true;
    DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED) {
        const DWORD attributes = Attributes(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
            !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
            ::SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY))) {
            if (::DeleteFileW(path.c_str()))
                return true;
            error = ::GetLastError();
        }
    }
    return error == ERROR_FILE_NOT_FOUND;
}

// True when another program holds the file open without letting others delete it, so that
// no one can replace it until it lets go.
bool HeldByAnother(const std::wstring& path) {
    const HANDLE probe =
        ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        return false;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// Why the target cannot be replaced, asked of the target itself: the calls that replace
// report a file another program holds open as a failed removal or as denied access, which a
// user must tell from a file they may not change. Empty when nothing stands in the way.
QString ObstacleText(const std::wstring& target, DWORD attributes) {
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return QString();
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return SystemErrorText(EISDIR);
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return QStringLiteral("Plik jest tylko do odczytu");
    if (HeldByAnother(target))
        return WindowsErrorText(ERROR_SHARING_VIOLATION);
    return QString();
}

QString ReplaceFailureText(const std::wstring& target, DWORD error) {
    const QString obstacle = ObstacleText(target, Attributes(target));
    if (!obstacle.isEmpty())
        return obstacle;
    return WindowsErrorText(error == ERROR_UNABLE_TO_REMOVE_REPLACED ? ERROR_ACCESS_DENIED : error);
}

std::wstring TemporaryPath(const QString& folder, const QString& stem, int slot) {
    QString name = u'.' + stem;
    if (slot > 0)
        name += u'.' + QString::number(slot);
    return SystemPath(folder + name + QStringLiteral(".pixtoma-part"));
}

} // namespace

struct SafeSave::Handle {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring temporary;
    std::wstring target;

    // Creates the temporary file. False (and the system's error set) when it cannot.
    bool Create(const QString& folder, const QString& stem);

    void Close() {
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }
    void Discard() {
        Close();
        if (!temporary.empty())
            ::DeleteFileW(temporary.c_str());
        temporary.clear();
    }
};

bool SafeSave::Handle::Create(const QString& folder, const QString& stem) {
    DWORD error = ERROR_FILE_EXISTS;
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::wstring path = TemporaryPath(folder, stem, slot);
        for (int attempt = 0; attempt < 3; ++attempt) {
            // CREATE_NEW: whatever is at the name is never opened for writing. Readers are
            // let in, deleters not: that is what marks the file as a save in progress.
            file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                temporary = path;
                return true;
            }
            error = ::GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                return false;
            // A leftover of a killed save is removed and its name taken; a save in progress
            // keeps its name, and this one tries the next.
            if (!RemoveIfLeftover(path))
                break;
        }
    }
    ::SetLastError(error);
    return false;
}

SafeSave::SafeSave(const QString& path, Options options)
    : m_path(path), m_options(options), m_handle(std::make_unique<Handle>()) {
    Handle& h = *m_handle;
    h.target = SystemPath(path);
    const QString native = QDir::toNativeSeparators(path);
    const qsizetype slash = native.lastIndexOf(u'\\');
    const QString folder = slash < 0 ? QString() : native.left(slash + 1);
    const QString name = native.sliced(slash + 1);
    // A long name is not repeated, so that the temporary name stays within the system's limit.
    const QString stem = name.size() <= 200 ? name : QStringLiteral("pixtoma");
    if (!h.Create(folder, stem))
        ThrowFileError(SaveVerb(), m_path, WindowsErrorText(::GetLastError()));
    m_buffer.reserve(kBufferSize);
}

SafeSave::~SafeSave() {
    m_handle->Discard();
}

void SafeSave::Fail(const QString& reason) {
    m_handle->Discard();
    ThrowFileError(SaveVerb(), m_path, reason);
}

namespace {

// Writes every byte, or returns why not (the system's error).
DWORD WriteAll(HANDLE file, QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const DWORD piece = DWORD(qMin<qsizetype>(bytes.size(), 1 << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), piece, &written, nullptr))
            return ::GetLastError();
        // A write that takes nothing and reports nothing: the disk has no room.
        if (written == 0)
            return ERROR_DISK_FULL;
        bytes = bytes.sliced(written);
    }
    return ERROR_SUCCESS;
}

} // namespace

void SafeSave::Write(QByteArrayView bytes) {
    if (m_handle->file == INVALID_HANDLE_VALUE)
        Fail(WindowsErrorText(ERROR_INVALID_HANDLE));
    if (m_buffer.size() + bytes.size() > kBufferSize)
        Flush();
    if (bytes.size() < kBufferSize)
        m_buffer.append(bytes);
    else if (const DWORD error = WriteAll(m_handle->file, bytes))
        Fail(WindowsErrorText(error));
}

void SafeSave::Flush() {
    if (const DWORD error = WriteAll(m_handle->file, m_buffer))
        Fail(WindowsErrorText(error));
    m_buffer.resize(0);
}

void SafeSave::Commit() {
    Handle& h = *m_handle;
    if (h.file == INVALID_HANDLE_VALUE)
        Fail(WindowsErrorText(ERROR_INVALID_HANDLE));
    Flush();
    // A network share or a disk that allocates late may turn out full only here.
    if (m_options.sync && !::FlushFileBuffers(h.file))
        Fail(WindowsErrorText(::GetLastError()));
    h.Close();
    // What is known to stop the replace is said before it is tried: a failed replace may
    // leave files of its own beside the target (Wine's does).
    const DWORD attributes = Attributes(h.target);
    if (const QString obstacle = ObstacleText(h.target, attributes); !obstacle.isEmpty())
        Fail(obstacle);
    bool replaced = false;
    DWORD error = ERROR_SUCCESS;
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        replaced = ::ReplaceFileW(h.target.c_str(), h.temporary.c_str(), nullptr,
                                  REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                                  nullptr, nullptr);
        error = replaced ? ERROR_SUCCESS : ::GetLastError();
    }
    // A new target, one removed meanwhile, or a replace that removed the old file but could
    // not rename the new one: the name is taken by a move.
    if (!replaced && (attributes == INVALID_FILE_ATTRIBUTES || error == ERROR_FILE_NOT_FOUND ||
                      error == ERROR_UNABLE_TO_MOVE_REPLACEMENT)) {
        const DWORD flags =
            MOVEFILE_REPLACE_EXISTING | (m_options.sync ? MOVEFILE_WRITE_THROUGH : 0);
        replaced = ::MoveFileExW(h.temporary.c_str(), h.target.c_str(), flags);
        if (!replaced)
            error = ::GetLastError();
    }
    if (!replaced)
        Fail(ReplaceFailureText(h.target, error));
    h.temporary.clear();
}

void SafeSave::RemoveLeftover(const QString& path) {
    RemoveIfLeftover(SystemPath(path));
}
