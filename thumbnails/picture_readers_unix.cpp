#include "thumbnails/picture_readers.h"

#include "files/paths.h"

#include <QFile>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The group a file made now in `folder` gets: on BSD systems always the folder's; elsewhere
// the folder's when it is set-group-ID (and a folder made in it inherits that), otherwise the
// process's own. A folder not there yet takes after the one it is to be made in.
bool GroupOfFilesMadeIn(QString folder, gid_t& group) {
    struct stat info;
    for (int up = 0; up < 64; ++up) {
        if (::stat(QFile::encodeName(folder).constData(), &info) == 0) {
#ifdef __APPLE__
            group = info.st_gid;
#else
            group = (info.st_mode & S_ISGID) ? info.st_gid : ::getegid();
#endif
            return true;
        }
        const qsizetype slash = folder.lastIndexOf(u'/');
        if (slash <= 0)
            return false;
        folder.truncate(slash);
    }
    return false;
}

QByteArray RealPath(const QByteArray& path) {
    char real[PATH_MAX];
    return ::realpath(path.constData(), real) ? QByteArray(real) : QByteArray();
}

} // namespace

PictureReaders::PictureReaders(const QString& folder, const QStringList& outputFolders)
    : m_folder(folder), m_realFolder(RealPath(QFile::encodeName(folder))) {
    m_groupKnown = !outputFolders.isEmpty();
    for (qsizetype i = 0; i < outputFolders.size() && m_groupKnown; ++i) {
        gid_t group = 0;
        m_groupKnown = GroupOfFilesMadeIn(outputFolders[i], group) &&
                       (i == 0 || unsigned(group) == m_madeGroup);
        m_madeGroup = unsigned(group);
    }
}

QFileDevice::Permissions PictureReaders::AllowedFor(const QString& picture) const {
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                               QFileDevice::WriteUser | QFileDevice::ExeUser;
    const QByteArray path = QFile::encodeName(JoinPath(m_folder, picture));
    struct stat info;
    if (m_realFolder.isEmpty() || ::lstat(path.constData(), &info) != 0)
        return ownerOnly;
    // Who is neither the owner nor of the picture's group gets the others' permissions: at
    // each folder too, unless the folder is of that group.
    bool others = false;
    bool group = false;
    const auto letThrough = [&](const struct stat& folder) {
        others = others && (folder.st_mode & S_IXOTH);
        group = group && (folder.st_mode & (folder.st_gid == info.st_gid ? S_IXGRP : S_IXOTH));
    };
    if (S_ISLNK(info.st_mode)) {
        const QByteArray real = RealPath(path);
        if (real.isEmpty() || ::stat(real.constData(), &info) != 0)
            return ownerOnly;
        others = info.st_mode & S_IROTH;
        group = info.st_mode & S_IRGRP;
        // The folders the made files lie in too (the gallery folder and those above it) keep
        // out of them whom they keep out of the picture; the others on the way are looked at.
        QByteArray above = real.left(qMax<qsizetype>(real.lastIndexOf('/'), 1));
        while (above != "/" && above != m_realFolder && !m_realFolder.startsWith(above + '/')) {
            struct stat folder;
            if (::stat(above.constData(), &folder) != 0)
                return ownerOnly;
            letThrough(folder);
            above.truncate(qMax<qsizetype>(above.lastIndexOf('/'), 1));
        }
    } else {
        others = info.st_mode & S_IROTH;
        group = info.st_mode & S_IRGRP;
    }
    QFileDevice::Permissions allowed = ownerOnly;
    // The made file's group may read it when the picture's group may, being the same group,
    // or when the picture is open to the group and to others alike.
    if (group && ((m_groupKnown && m_madeGroup == info.st_gid) || others))
        allowed |= QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup;
    if (others)
        allowed |= QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return allowed == (ownerOnly | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                       QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
                       QFileDevice::ExeOther)
               ? All()
               : allowed;
}

void NarrowPermissions(const QString& path, QFileDevice::Permissions allowed) {
    if (allowed == PictureReaders::All())
        return;
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    mode_t keep = S_IRWXU;
    if (allowed.testFlag(QFileDevice::ReadGroup))
        keep |= S_IRWXG;
    if (allowed.testFlag(QFileDevice::ReadOther))
        keep |= S_IRWXO;
    if ((info.st_mode & 07777 & ~keep) != 0)
        ::chmod(name.constData(), info.st_mode & 07777 & keep);
}
