/*
 * Decides which copy of the header and footer templates the program reads and where a rewritten
 * one is saved. TemplatePathsFor turns the executable's path into three candidate folders and runs
 * the same search for both names, so the two files may come from different folders. Searching and
 * saving share one test of whether a file can be replaced, which is what lets a copy saved to the
 * user's folder be found again on the next search.
 */
#include "templates/template_files.h"

#include "files/paths.h"
#include "templates/line_list.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <initializer_list>

namespace {

// A save writes beside the file and renames it over the old one: the folder must take new
// files, and a file there must be one this user may replace.
bool CanReplace(const QString& path) {
    const QFileInfo file(path);
    return QFileInfo(file.absolutePath()).isWritable() && (!file.exists() || file.isWritable());
}

QString FindTemplate(const TemplateFolders& folders, const QString& name) {
    const QString besideProgram = JoinPath(folders.program, name);
    const QString own = folders.user.isEmpty() ? QString() : JoinPath(folders.user, name);
    // With a read-only pair beside the program and a header but no footer in the user's folder,
    // the header comes from the user's folder and the footer from beside the program.
    if (FileExists(besideProgram) && (!FileExists(own) || CanReplace(besideProgram)))
        return besideProgram;
    for (const QString& folder : {folders.user, folders.data}) {
        if (!folder.isEmpty() && FileExists(JoinPath(folder, name)))
            return JoinPath(folder, name);
    }
    return besideProgram;
}

} // namespace

TemplateFolders TemplateFoldersFor(const QString& executablePath) {
    TemplateFolders folders;
    folders.program = FolderOfPath(executablePath);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty())
        folders.user = QDir::toNativeSeparators(QDir(config).filePath(QStringLiteral("pixtoma")));
    // The data folder as the install lays it out relative to the program's folder.
    folders.data = QDir::toNativeSeparators(
        QDir::cleanPath(QDir(folders.program).filePath(QStringLiteral(PIXTOMA_DATA_FROM_PROGRAM))));
    return folders;
}

TemplatePaths FindTemplates(const TemplateFolders& folders) {
    return {FindTemplate(folders, QString::fromUtf16(kHeaderTemplateName)),
            FindTemplate(folders, QString::fromUtf16(kFooterTemplateName))};
}

TemplatePaths TemplatePathsFor(const QString& executablePath) {
    return FindTemplates(TemplateFoldersFor(executablePath));
}

QString TemplateSavePath(const QString& readPath, const QString& userFolder) {
    // An empty `userFolder` leaves nowhere else to go, so the read path comes back even when it
    // cannot be replaced.
    if (CanReplace(readPath) || userFolder.isEmpty())
        return readPath;
    QDir().mkpath(userFolder);
    return JoinPath(userFolder, QFileInfo(readPath).fileName());
}

bool LoadTemplateFiles(const TemplatePaths& paths, LineList& header, LineList& footer) {
    if (!FileExists(paths.header) || !FileExists(paths.footer))
        return false;
    header.LoadFromFile(paths.header);
    footer.LoadFromFile(paths.footer);
    return true;
}
