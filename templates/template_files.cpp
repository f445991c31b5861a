#include "templates/template_files.h"

#include "files/paths.h"
#include "templates/line_list.h"
#include "templates/template_places.h"

#include <QDir>
#include <QFileInfo>

#include <initializer_list>

namespace {

QString FindTemplate(const TemplateFolders& folders, const QString& name) {
    const QString besideProgram = JoinPath(folders.program, name);
    const QString own = folders.user.isEmpty() ? QString() : JoinPath(folders.user, name);
    if (FileExists(besideProgram) && (!FileExists(own) || CanReplaceFile(besideProgram)))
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
    folders.user = UserTemplateFolder();
    folders.data = DataTemplateFolder(folders.program);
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
    if (CanReplaceFile(readPath) || userFolder.isEmpty())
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
