// On Windows the system's own calls stand behind the services: the information sound, the
// shell's "open", the file copy, the primary screen's size and the named mutex that marks the
// running instance.

#include "platform/hand_over_channel.h"
#include "platform/system_services_qt.h"

#include "files/file_errors.h"
#include "files/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

// After our own headers, whose message-box constants <windows.h> would turn into numbers;
// <shellapi.h> needs <windows.h> first.
#include <windows.h>

#include <shellapi.h>
// The names of our services that <windows.h> makes into the ...A/...W macros.
#undef CopyFile
#undef MessageBox

namespace {

LPCWSTR Wide(const QString& text) {
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

// Why a file call failed, from the system's error code, in the words the program's other file
// errors use.
QString WindowsErrorText(DWORD error) {
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return QStringLiteral("Plik jest używany przez inny program");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("Brak uprawnień");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QStringLiteral("Brak miejsca na dysku");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral("Nie ma takiego pliku ani folderu");
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("Dysk jest chroniony przed zapisem");
    case ERROR_NOT_READY:
        return QStringLiteral("Urządzenie nie jest gotowe");
    case ERROR_FILENAME_EXCED_RANGE:
        return QStringLiteral("Nazwa jest zbyt długa");
    case ERROR_INVALID_NAME:
        return QStringLiteral("Nieprawidłowa nazwa pliku");
    default:
        return QStringLiteral("Błąd systemu nr %1").arg(error);
    }
}

class WindowsSystemServices : public QtSystemServices {
public:
    void MessageBeep(unsigned type) override { ::MessageBeep(type); }

    void ShellOpen(QWidget* owner, const QString& path) override {
        const QString native = QDir::toNativeSeparators(path);
        ::ShellExecuteW(owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr, L"open",
                        Wide(native), nullptr, nullptr, SW_SHOWNORMAL);
    }

    // CopyFileW overwriting, into a temporary beside the target that then replaces it: a copy
    // that fails half-way (a full disk, a lost network drive) leaves the icon that was there
    // whole, and an icon copied onto itself is read whole before it is replaced.
    bool CopyFile(const QString& source, const QString& target, bool failIfExists) override {
        const QString to = QDir::toNativeSeparators(target);
        if (failIfExists && QFileInfo::exists(to))
            return false;
        const QString temporary = JoinPath(FolderOfPath(to), u'.' + QFileInfo(to).fileName() +
                                                                 QStringLiteral(".pixtoma-part"));
        if (!::CopyFileW(Wide(QDir::toNativeSeparators(source)), Wide(temporary), FALSE)) {
            const DWORD error = ::GetLastError();
            ::DeleteFileW(Wide(temporary));
            ThrowFileError(QStringLiteral("zapisać"), to, WindowsErrorText(error));
        }
        // The copy keeps the source's attributes; a read-only icon must not make the
        // temporary one that cannot replace anything.
        ::SetFileAttributesW(Wide(temporary), FILE_ATTRIBUTE_NORMAL);
        if (!::MoveFileExW(Wide(temporary), Wide(to),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = ::GetLastError();
            ::DeleteFileW(Wide(temporary));
            ThrowFileError(QStringLiteral("zapisać"), to, WindowsErrorText(error));
        }
        return true;
    }

    QSize ScreenSize() const override {
        return {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    }

    bool ClaimSingleInstance(const QString& name) override {
        // The handle is kept for the life of the process on purpose: the system frees the
        // name when the process ends.
        ::CreateMutexW(nullptr, TRUE, Wide(name));
        m_instanceClaimed = ::GetLastError() != ERROR_ALREADY_EXISTS;
        return m_instanceClaimed;
    }
};

} // namespace

std::unique_ptr<SystemServices> MakeSystemServices() {
    // A drive without its disk (a card reader, an empty DVD drive) fails a look at it at once
    // instead of stopping the window behind the system's "no disk" box.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    return std::make_unique<WindowsSystemServices>();
}

// Windows has no runtime folder of the user's own for pipes: the user's name keeps users
// apart, and the server's access option keeps others out.
QString HandOverAddress(const QString& name) {
    return name + u'-' + qEnvironmentVariable("USERNAME");
}

// A named pipe lasts as long as its server listens: there is no file to lose.
QByteArray HandOverEndpoint(const QString& fullServerName) {
    return fullServerName.toUtf8();
}
