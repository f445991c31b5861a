#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

// Who may read what Pixtoma makes of a picture: never anyone the picture keeps out. A
// thumbnail or copy lets its group or others read it only where the picture itself does and,
// for a picture that is a link, where the folders on the way to the file it leads to let them
// through (those the made files lie in as well, the gallery folder and the ones above it, keep
// the same people out of both and are not asked). The group may read it only when it is the
// picture's group, or when the picture is open to others too. Its owner (who runs Pixtoma, and
// so could read the picture) always may. Where the system keeps no such permissions, nothing
// is taken away.
class PictureReaders {
public:
    // For the pictures of `folder`, whose thumbnails and copies go into `outputFolders`
    // (which need not exist yet: a folder made later takes after the one it is made in).
    PictureReaders(const QString& folder, const QStringList& outputFolders);

    // The most a thumbnail or copy of `picture` (a name in the folder) may allow.
    QFileDevice::Permissions AllowedFor(const QString& picture) const;

    // Everything: what a picture that anyone may read allows.
    static QFileDevice::Permissions All() { return QFileDevice::Permissions::fromInt(0x7777); }

private:
    QString m_folder;
    QByteArray m_realFolder;   // the folder's path without links, as the system spells it
    bool m_groupKnown = false; // the made files' group is one and known...
    unsigned m_madeGroup = 0;  // ...and this one
};

// Takes from the file at `path` what `allowed` does not allow, leaving it as it is otherwise:
// a file made while its picture was more open than it is now.
void NarrowPermissions(const QString& path, QFileDevice::Permissions allowed);
