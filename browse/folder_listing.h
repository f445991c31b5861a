#pragma once

#include "names/name_list.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the program offers as files: every entry of a folder that is not a folder and not
// hidden. On Unix that includes broken links, pipes and sockets, which a user still sees in the
// folder; on Windows the system files stay out, as the desktop hides them. Folders are the
// entries that are folders (links to folders count), hidden ones left out. Names only, without
// the folder. A folder that cannot be read gives none, and says why in `readError`. Names that
// cannot be written as text (see DecodeFileName) are left out: a file is counted, a folder
// could not be entered anyway.
struct FolderEntries {
    NameList files;
    QStringList subfolders;
    qsizetype filesLeftOut = 0;
    // The system's error number (errno) when the folder, or the rest of it, could not be read;
    // 0 when it was read whole.
    int readError = 0;
};

// One reading of `folder` for both kinds, in the order the system gives them (not sorted).
FolderEntries ReadFolderEntries(const QString& folder);

// Both kinds of a list in natural order.
void SortEntries(FolderEntries& entries);

// One reading of `folder`, both kinds in natural order.
FolderEntries ListFolder(const QString& folder);

// The same for a folder of at most `limit` entries (folders and files, hidden ones left out);
// for a larger one, nothing, having read no more of it than that.
std::optional<FolderEntries> ListSmallFolder(const QString& folder, qsizetype limit);

// The subfolders alone, in natural order.
QStringList ListSubfolders(const QString& folder);
