#include "app/page_job.h"

#include "browse/folder_listing.h"
#include "browse/page_settings.h"
#include "files/file_errors.h"
#include "files/paths.h"
#include "gallery/page_writer.h"
#include "names/extensions.h"
#include "thumbnails/make_thumbnail.h"
#include "thumbnails/shown_by_copy.h"

bool LoadPageTemplates(const TemplatePaths& paths, const PageJobOptions& options,
                       PageTemplates& templates) {
    if (!LoadTemplateFiles(paths, templates.header, templates.footer))
        return false;
    // Applied only once both files have loaded; the footer holds no part of it and stays as read.
    if (options.layout) {
        const PageJobLayout& layout = *options.layout;
        templates.header = RewriteImageBoxLines(templates.header, layout.layout, layout.size,
                                                layout.width, layout.height);
    }
    return true;
}

PageJobResult WriteFolderPage(const QString& folder, const PageTemplates& templates,
                              const PageJobOptions& options, const ThumbnailJob::Progress& progress,
                              const ThumbnailJob::Begun& begun) {
    PageJobResult result;
    if (!FolderExists(folder)) {
        result.reason = QStringLiteral("nie ma takiego folderu");
        return result;
    }
    const FolderEntries entries = ListFolder(folder);
    result.leftOut = entries.filesLeftOut;
    // A page of the part that could be read would leave pictures out without a word.
    if (entries.readError != 0) {
        result.reason = QStringLiteral("nie można odczytać folderu: %1 – strona nie została "
                                       "zapisana")
                            .arg(SystemErrorText(entries.readError));
        return result;
    }
    const NameList& files = entries.files;
    if (files.isEmpty()) {
        result.reason = QStringLiteral("w folderze nie ma żadnego pliku – strona nie została "
                                       "zapisana");
        return result;
    }
    result.pagePath = JoinPath(folder, QString::fromUtf16(kPageFileName));

    // The title and icon fields as entering the folder fills them: from its previous page.
    QString title = options.title.value_or(QString());
    QString icon = options.icon.value_or(QString());
    bool allKinds = options.allKinds.value_or(false);
    if ((!options.title || !options.icon || !options.allKinds) && FileExists(result.pagePath)) {
        const PageSettings settings = ReadPageSettingsFile(result.pagePath);
        if (!options.title && settings.title)
            title = *settings.title;
        if (!options.icon && settings.icon)
            icon = *settings.icon;
        if (!options.allKinds)
            allKinds = settings.allKinds;
    }
    // At natural size the boxes have no size to make thumbnails for: the page shows the
    // pictures themselves.
    const QSize box = BoxSizeOfHeader(templates.header);
    const bool thumbnails = options.thumbnails && box.isValid();

    PageOptions page;
    page.withTitles = options.withTitles;
    page.zoom = options.zoom;
    page.title = title;
    page.icon = icon;
    page.kinds.all = allKinds;
    page.kinds.copies = thumbnails;
    QSet<QString> shownByCopy;
    if (allKinds && thumbnails)
        shownByCopy = PicturesShownByCopy(folder, files);
    page.kinds.shownByCopy = &shownByCopy;
    LineList assembled;
    LineList patched;
    const PageOutcome outcome = WriteGalleryPage(result.pagePath, templates.header,
                                                 templates.footer, files, page, assembled, patched);
    result.imageCount = outcome.imageCount;
    result.clipCount = outcome.clipCount;
    result.allKinds = allKinds;
    result.written = true;
    result.notTaken = FilesLeftOut(files, allKinds, {icon});

    if (thumbnails) {
        ThumbnailRequest request{folder, {}, ThumbnailEdgeForBox(box)};
        for (const QStringView name : files) {
            if (TakenKind(name, allKinds) != FileKind::Other)
                request.pictures.append(name.toString());
        }
        result.thumbnails = MakeThumbnails(std::move(request), progress, begun);
        result.thumbnailsMade = true;
        result.notTaken.unreadable = result.thumbnails.unreadable;
        result.notTaken.undecodable = result.thumbnails.undecodable;
    }
    return result;
}
