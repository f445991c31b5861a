#include "thumbnails/picture_readers.h"

#include "files/paths.h"

#include <QFile>

// Through Qt, which knows a file's own permissions only (and on some systems, Windows
// among them, not even those: every file is readable to all there, and nothing is taken
// away). The folders above are not looked at.

PictureReaders::PictureReaders(const QString& folder, const QStringList& outputFolders)
    : m_folder(folder) {
    Q_UNUSED(outputFolders);
}

QFileDevice::Permissions PictureReaders::AllowedFor(const QString& picture) const {
    const QFileDevice::Permissions own = QFile::permissions(JoinPath(m_folder, picture));
    QFileDevice::Permissions allowed = All();
    if (!own.testFlag(QFileDevice::ReadGroup))
        allowed &= ~(QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    if (!own.testFlag(QFileDevice::ReadOther))
        allowed &= ~(QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    return allowed;
}

void NarrowPermissions(const QString& path, QFileDevice::Permissions allowed) {
    const QFileDevice::Permissions now = QFile::permissions(path);
    if (now & ~allowed)
        QFile::setPermissions(path, now & allowed);
}
