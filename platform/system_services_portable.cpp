#include "platform/system_services_qt.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

std::unique_ptr<SystemServices> MakeSystemServices() {
    return std::make_unique<QtSystemServices>();
}

// Beside the single-instance lock, in the user's own runtime folder, which no other user can
// enter.
QString HandOverAddress(const QString& name) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name + QStringLiteral(".socket"));
}

// A path's own bytes, which need not be text.
QByteArray HandOverBytes(const QString& text) {
    return QFile::encodeName(text);
}

QString HandOverText(const QByteArray& bytes) {
    return QFile::decodeName(bytes);
}
