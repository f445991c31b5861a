#include "platform/hand_over_channel.h"
#include "platform/system_services_qt.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

std::unique_ptr<SystemServices> MakeSystemServices() {
    return std::make_unique<QtSystemServices>();
}

// Beside the single-instance lock, in the user's own runtime folder, which no other user can
// enter.
QString HandOverAddress(const QString& name) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name + QStringLiteral(".socket"));
}

// The socket file, by its device and inode: a file removed (by a cleaner of the runtime
// folder, say) or put in its place is no longer the one the server listens on.
QByteArray HandOverEndpoint(const QString& fullServerName) {
    struct stat status {};
    if (::stat(QFile::encodeName(fullServerName).constData(), &status) != 0 ||
        !S_ISSOCK(status.st_mode))
        return {};
    return QByteArray::number(quint64(status.st_dev)) + ':' +
           QByteArray::number(quint64(status.st_ino));
}
