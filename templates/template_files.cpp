#include "templates/template_files.h"

#include "files/paths.h"
#include "templates/line_list.h"

TemplatePaths TemplatePathsFor(const QString& executablePath) {
    const QString folder = FolderOfPath(executablePath);
    return {JoinPath(folder, QString::fromUtf16(kHeaderTemplateName)),
            JoinPath(folder, QString::fromUtf16(kFooterTemplateName))};
}

bool LoadTemplateFiles(const TemplatePaths& paths, LineList& header, LineList& footer) {
    if (!FileExists(paths.header) || !FileExists(paths.footer))
        return false;
    header.LoadFromFile(paths.header);
    footer.LoadFromFile(paths.footer);
    return true;
}
