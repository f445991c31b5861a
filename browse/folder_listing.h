#pragma once

#include <QStringList>

class QString;

// The entries of one folder that the program offers as files: everything that is not a folder
// and not hidden. On Unix that includes broken links, pipes and sockets, which a user still
// sees in the folder; on Windows the system files stay out, as the desktop hides them.
// Names only, without the folder, in natural order. A folder that cannot be read gives none.
QStringList ListFolderFiles(const QString& folder);

// The folders inside one folder (links to folders count), hidden ones left out, natural order.
QStringList ListSubfolders(const QString& folder);
