#pragma once

#include <QStringList>

class QString;

// The entries of one folder that the program offers as files: everything that is not a folder
// and not hidden. On Unix that includes broken links, pipes and sockets, which a user still
// sees in the folder; on Windows the system files stay out, as the desktop hides them.
// Names only, without the folder, in natural order. A folder that cannot be read gives none.
// Names that cannot be written as text (see DecodeFileName) are left out; `leftOut`, when
// given, receives how many.
QStringList ListFolderFiles(const QString& folder, qsizetype* leftOut = nullptr);

// The folders inside one folder (links to folders count), hidden ones left out, natural order.
// Folders whose names cannot be written as text are left out: they could not be entered.
QStringList ListSubfolders(const QString& folder);
