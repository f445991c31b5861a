#pragma once

#include "browse/folder_listing.h"

// Reads the names in `folder`, unsorted, into `entries`, leaving out hidden entries. False
// when the folder holds more than `limit` entries. Each system has its own, in
// folder_reading_*.cpp.
bool ReadEntries(const QString& folder, qsizetype limit, FolderEntries& entries);
