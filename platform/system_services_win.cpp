// On Windows the system's own calls stand behind the services: the information sound, the
// shell's "open" and the named mutex that marks the running instance. The file copy is the
// portable one, which replaces the target only once the copy is whole.

#include "platform/hand_over_channel.h"
#include "platform/system_services_qt.h"

#include <QDir>
#include <QWidget>

#include <windows.h>

#include <shellapi.h>

namespace {

class WindowsSystemServices : public QtSystemServices {
public:
    void MessageBeep(unsigned type) override { ::MessageBeep(type); }

    void ShellOpen(QWidget* owner, const QString& path) override {
        const QString native = QDir::toNativeSeparators(path);
        ::ShellExecuteW(owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr, L"open",
                        reinterpret_cast<LPCWSTR>(native.utf16()), nullptr, nullptr, SW_SHOWNORMAL);
    }

    bool ClaimSingleInstance(const QString& name) override {
        // The handle is kept for the life of the process on purpose: the system frees the
        // name when the process ends.
        ::CreateMutexW(nullptr, TRUE, reinterpret_cast<LPCWSTR>(name.utf16()));
        m_instanceClaimed = ::GetLastError() != ERROR_ALREADY_EXISTS;
        return m_instanceClaimed;
    }
};

} // namespace

std::unique_ptr<SystemServices> MakeSystemServices() {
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
