#include "templates/template_places.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString UserTemplateFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return QString();
    return QDir::toNativeSeparators(QDir(config).filePath(QStringLiteral("pixtoma")));
}

QString DataTemplateFolder(const QString& programFolder) {
    return QDir::toNativeSeparators(
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(PIXTOMA_DATA_FROM_PROGRAM))));
}

QString TemplatePlacesText() {
    return QStringLiteral("z ~/.config/pixtoma albo z folderu danych\n"
                          "programu (/usr/share/pixtoma).");
}

bool CanReplaceFile(const QString& path) {
    // A save writes beside the file and renames it over the old one.
    const QFileInfo file(path);
    return QFileInfo(file.absolutePath()).isWritable() && (!file.exists() || file.isWritable());
}
