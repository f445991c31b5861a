#pragma once

#include <QString>

// The spelling the file system keeps for the clean, absolute path of an existing folder. Where
// letter case does not tell names apart (Windows), each name as it was made and the drive
// letter in capitals: "c:/PHOTOS" gives "C:/Photos". Elsewhere the path as it is. One file
// per system, path_spelling_*.cpp.
QString StoredSpelling(const QString& cleanPath);
