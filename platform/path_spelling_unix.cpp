#include "platform/path_spelling.h"

// Letter case tells names apart here: a path that names a folder is its spelling.
QString StoredSpelling(const QString& cleanPath) {
    return cleanPath;
}
