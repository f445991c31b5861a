#include "files/paths.h"

#include <QDir>
#include <QFileInfo>

QString FolderOfPath(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    const qsizetype cut = native.lastIndexOf(QDir::separator());
    if (cut < 0)
        return QString();
    QString folder = native.left(cut);
    // "" is the root of a Unix path, "C:" the root of a drive: both keep their separator.
    if (folder.isEmpty() || (folder.size() == 2 && folder.at(1) == u':'))
        folder += QDir::separator();
    return folder;
}

QString JoinPath(const QString& folder, const QString& name) {
    return folder + QDir::separator() + name;
}

bool FileExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool FolderExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}
