// On Windows the system's own calls stand behind the services: the information sound, the
// shell's "open", the file copy and the named mutex that marks the running instance.

#include "platform/system_services_qt.h"

#include <QDir>
#include <QWidget>

#include <shellapi.h>
#include <windows.h>

namespace {

class WindowsSystemServices : public QtSystemServices {
public:
    void MessageBeep(unsigned type) override { ::MessageBeep(type); }

    void ShellOpen(QWidget* owner, const QString& path) override {
        const QString native = QDir::toNativeSeparators(path);
        ::ShellExecuteW(owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr, L"open",
                        reinterpret_cast<LPCWSTR>(native.utf16()), nullptr, nullptr, SW_SHOWNORMAL);
    }

    bool CopyFile(const QString& source, const QString& target, bool failIfExists) override {
        return ::CopyFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(source).utf16()),
                           reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(target).utf16()),
                           failIfExists ? TRUE : FALSE) != 0;
    }

    bool ClaimSingleInstance(const QString& name) override {
        // The handle is kept for the life of the process on purpose: the system frees the
        // name when the process ends.
        ::CreateMutexW(nullptr, TRUE, reinterpret_cast<LPCWSTR>(name.utf16()));
        return ::GetLastError() != ERROR_ALREADY_EXISTS;
    }
};

} // namespace

std::unique_ptr<SystemServices> MakeSystemServices() {
    return std::make_unique<WindowsSystemServices>();
}
