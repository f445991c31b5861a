#include "templates/template_files.h"

#include "files/file_errors.h"
#include "files/paths.h"
#include "files/regular_file.h"
#include "templates/line_list.h"
#include "templates/template_places.h"

#include <QDir>
#include <QFile>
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

// Loads a template, refusing one that is plainly not UTF-8 text: read as UTF-8, a "Unicode"
// file of an editor (UTF-16 or UTF-32) would put a NUL between the letters of every page.
void LoadTemplateFile(const QString& path, LineList& lines) {
    QFile file;
    OpenRegularFile(file, path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        ThrowFileError(QStringLiteral("odczytać"), path, file.errorString());
    if (const QString encoding = NotUtf8Encoding(bytes); !encoding.isEmpty())
        ThrowFileError(QStringLiteral("odczytać"), path,
                       QStringLiteral("To nie jest tekst UTF-8 (%1); zapisz szablon w kodowaniu "
                                      "UTF-8")
                           .arg(encoding));
    lines.SetFileBytes(std::move(bytes));
}

} // namespace

QString NotUtf8Encoding(QByteArrayView bytes) {
    // UTF-32 first: its little-endian mark begins with UTF-16's.
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)))
        return QStringLiteral("plik zapisano w UTF-32 LE");
    if (bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return QStringLiteral("plik zapisano w UTF-32 BE");
    if (bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("plik zapisano w UTF-16 LE");
    if (bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("plik zapisano w UTF-16 BE");
    if (bytes.contains('\0'))
        return QStringLiteral("plik zawiera bajty zerowe");
    return QString();
}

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
    LoadTemplateFile(paths.header, header);
    LoadTemplateFile(paths.footer, footer);
    return true;
}
