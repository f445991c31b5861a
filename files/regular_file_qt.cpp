#include "files/regular_file_system.h"

#include "files/file_errors.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

// Without a way to open a pipe without waiting, the kind is checked on the path first.
QString OpenRegular(QFile& file, const QString& path) {
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
        return NotRegularFileText();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return QString();
}
