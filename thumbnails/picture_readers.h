#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

// Who may read what Pixtoma makes of a picture: never anyone the picture keeps out. A
// thumbnail or copy allows its group or others to read it only where the picture itself does,
// the picture's folder and every folder above it let them through (the folders of the file a
// link leads to, for a picture that is a link), and, for the group, the made file's group is
// the picture's. Its owner (who runs Pixtoma, and so could read the picture) always may.
// Where the system keeps no such permissions, nothing is taken away.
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
    // One folder on the way to a file, as the system gives it.
    struct Folder {
        unsigned group = 0;
        unsigned mode = 0;
    };
    // `realFolder` (a path without links) and every folder above it.
    static QList<Folder> FoldersFrom(const QByteArray& realFolder);

    QString m_folder;
    QList<Folder> m_folderWay; // the folder itself and every one above it
    bool m_groupKnown = false; // the made files' group is one and known...
    unsigned m_madeGroup = 0;  // ...and this one
};

// Takes from the file at `path` what `allowed` does not allow, leaving it as it is otherwise:
// a file made while its picture was more open than it is now.
void NarrowPermissions(const QString& path, QFileDevice::Permissions allowed);
