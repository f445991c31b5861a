/*
 * Wraps OpenRegular for callers, throwing its reason or reducing it to a bool.
 */
#include "files/regular_file.h"

#include "files/file_errors.h"
#include "files/regular_file_system.h"

#include <QString>

void OpenRegularFile(QFile& file, const QString& path) {
    const QString reason = OpenRegular(file, path);
    // Null means open; an empty but non-null reason still throws.
    if (!reason.isNull())
        ThrowFileError(QStringLiteral("otworzyć"), path, reason);
}

bool TryOpenRegularFile(QFile& file, const QString& path) {
    return OpenRegular(file, path).isNull();
}
