#include "app/start_path.h"

#include "app/main_window.h"
#include "browse/page_settings.h"
#include "names/extensions.h"
#include "platform/directory_list_box.h"
#include "platform/file_list_box.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

StartPath StartPathFrom(const QStringList& arguments) {
    if (arguments.size() != 1 || arguments.front().isEmpty())
        return {};
    QString path = arguments.front();
    // Desktops pass a path; a file URL is taken too, should one hand over that instead.
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        path = QUrl(path).toLocalFile();
    const QFileInfo info(path);
    if (info.isDir())
        return {info.absoluteFilePath(), QString()};
    if (!info.isFile())
        return {};
    const QString name = info.fileName();
    const QString ext = ItemExtension(name);
    if (!IsPageImageExt(ext) && !IsPreviewOnlyExt(ext))
        return {};
    return {info.absolutePath(), name};
}

bool EnterStartFolder(const StartPath& start) {
    return !start.folder.isEmpty() && QDir::setCurrent(start.folder);
}

void SelectStartFile(TForm1& form, const StartPath& start) {
    if (start.folder.isEmpty())
        return;
    // Only when the tree did start there (a folder that cannot be entered leaves it where the
    // process was): the tree starts without a change, so the folder is entered here as the
    // tree enters one, its page's title and icon read back and its path in the path field.
    const QString shown = QFileInfo(form.DirectoryListBox1->Directory()).canonicalFilePath();
    if (shown.isEmpty() || shown != QFileInfo(start.folder).canonicalFilePath())
        return;
    form.Guarded([&form] { form.DirectoryListBox1Change(form.DirectoryListBox1); });
    if (!start.file.isEmpty())
        form.Guarded([&form, &start] { form.SelectFile(start.file); });
}
