#pragma once

#include <QString>
#include <QtGlobal>

// What the up-to-date test needs of a file, from one system call: a thousand pictures and
// their thumbnails are looked at every time "Utwórz HTML" runs with nothing changed.
struct FileStamp {
    bool exists = false;
    bool regular = false; // a plain file (a link's target when links are followed)
    bool link = false;    // the name itself is a symbolic link (links not followed)
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch, as precise as the file system keeps it
};

FileStamp StampOf(const QString& path, bool followLinks);
