#pragma once

#include <QString>

// The folder of a file path: the path without its last component and the separator before
// it. A root keeps its separator ("/" here, "C:\" on Windows).
QString FolderOfPath(const QString& path);
// A folder and a name joined with one separator, as they are: a root folder that already ends
// in a separator gives two in a row, which the file system accepts.
QString JoinPath(const QString& folder, const QString& name);
// True when a file, not a folder, is at the path (links followed).
bool FileExists(const QString& path);
// True when a folder is at the path (links followed).
bool FolderExists(const QString& path);
