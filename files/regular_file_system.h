#pragma once

class QFile;
class QString;

// Opens `file` for reading when `path` names a regular file, or says why not: the reason of
// a failed open, a null string when it is open. One per system (regular_file_unix.cpp,
// regular_file_qt.cpp).
QString OpenRegular(QFile& file, const QString& path);
