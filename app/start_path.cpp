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
    if (start.file.isEmpty())
        return;
    form.DirectoryListBox1->FinishListing();
    const int index = int(form.FileListBox1->Names().indexOf(start.file));
    if (index < 0)
        return;
    form.FileListBox1->SetItemIndex(index);
    form.Guarded([&form] { form.FileListBox1Click(form.FileListBox1); });
}
