#pragma once

class QFile;
class QString;

// Opens `file` for reading when `path` names a regular file (links followed). Anything else
// (a folder, a pipe, a device, a socket) is refused without ever blocking: a pipe that no one
// writes to would otherwise hang the program in open(), and a device such as /dev/zero never
// ends. Throws PixtomaError saying why, in the form of every other file error.
void OpenRegularFile(QFile& file, const QString& path);

// The same without a word: false when the file is not opened.
bool TryOpenRegularFile(QFile& file, const QString& path);
