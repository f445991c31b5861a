#include "templates/template_places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <windows.h>

QString UserTemplateFolder() {
    // Qt names the roaming folder (%APPDATA%) only with the running program's own folders
    // below it, the organization's and the application's. The templates' folder is the same
    // for every program that looks for them (the window, --page, the tests), so those
    // folders are taken off again.
    QString folder =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (folder.isEmpty())
        return QString();
    for (const QString& below :
         {QCoreApplication::applicationName(), QCoreApplication::organizationName()}) {
        if (!below.isEmpty())
            folder.truncate(qMax<qsizetype>(0, folder.lastIndexOf(u'/')));
    }
    return QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("pixtoma")));
}

QString DataTemplateFolder(const QString&) {
    // The install puts the defaults beside pixtoma.exe. A folder above the program's is not
    // looked into: on a drive's root any user may make one.
    return QString();
}

QString TemplatePlacesText() {
    return QStringLiteral("z %APPDATA%\\pixtoma.");
}

namespace {

// Opens `path` with the rights asked for and lets it go: the system checks the rights (the
// access lists, the read-only attribute) when a file or folder is opened. ERROR_SUCCESS or
// why not.
DWORD TryOpen(const QString& path, DWORD rights, DWORD flags) {
    const HANDLE handle =
        ::CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), rights,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    ::CloseHandle(handle);
    return ERROR_SUCCESS;
}

} // namespace

bool CanReplaceFile(const QString& path) {
    // Qt's writable flags see the read-only attribute only, not the access lists that keep a
    // user out of Program Files. A save makes a file in the folder and replaces the old one,
    // which takes the rights to add a file there and to write and delete the old one, and an
    // old one not marked read-only (asked on its own too: Wine run as root opens such a file
    // for writing all the same).
    const QFileInfo file(path);
    if (TryOpen(file.absolutePath(), FILE_ADD_FILE, FILE_FLAG_BACKUP_SEMANTICS) != ERROR_SUCCESS)
        return false;
    if (!file.exists())
        return true;
    const DWORD attributes = ::GetFileAttributesW(
        reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(file.absoluteFilePath()).utf16()));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    const DWORD error = TryOpen(file.absoluteFilePath(), GENERIC_WRITE | DELETE, 0);
    // A file another program holds open is still the user's: the save then says why it fails.
    return error == ERROR_SUCCESS || error == ERROR_SHARING_VIOLATION;
}
