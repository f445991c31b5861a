/*
 * Builds folder lists from a single ReadEntries pass each, sorting afterwards so that a reading
 * given up early costs no sort.
 */
#include "browse/folder_listing.h"

#include "browse/folder_reading.h"
#include "names/natural_order.h"

#include <QString>

#include <limits>

FolderEntries ReadFolderEntries(const QString& folder) {
    FolderEntries entries;
    // No count can exceed this limit, so the false that means too many entries cannot come back.
    ReadEntries(folder, std::numeric_limits<qsizetype>::max(), entries);
    return entries;
}

void SortEntries(FolderEntries& entries) {
    SortNatural(entries.files);
    SortNatural(entries.subfolders);
}

FolderEntries ListFolder(const QString& folder) {
    FolderEntries entries = ReadFolderEntries(folder);
    SortEntries(entries);
    return entries;
}

std::optional<FolderEntries> ListSmallFolder(const QString& folder, qsizetype limit) {
    FolderEntries entries;
    // With a limit of 2, a third entry gives false and the two names already gathered are dropped.
    if (!ReadEntries(folder, limit, entries))
        return std::nullopt;
    SortEntries(entries);
    return entries;
}

QStringList ListSubfolders(const QString& folder) {
    QStringList subfolders = ReadFolderEntries(folder).subfolders;
    SortNatural(subfolders);
    return subfolders;
}
