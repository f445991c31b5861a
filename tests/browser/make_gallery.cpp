// make_gallery: writes the gallery page of one folder the way the window's "Utwórz HTML" does,
// through the same core functions and in the same order, so that the browser test can open
// real pages without driving the window.
//
//   make_gallery --templates DIR --folder DIR [--no-titles] [--zoom-off] [--title TEXT]
//                [--icon NAME] [--layout side|natural|custom [--width N] [--height N]]
//                [--all-kinds [--copies]]
//
// --layout rewrites the header's picture-box lines in memory first, as "Zapisz" would have
// rewritten the header file. Prints the number of pictures on the page.

#include "browse/folder_listing.h"
#include "files/error.h"
#include "files/paths.h"
#include "gallery/page_writer.h"
#include "templates/image_box_lines.h"
#include "templates/line_list.h"
#include "templates/template_files.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

struct Options {
    QString templates;
    QString folder;
    bool withTitles = true;
    bool zoomOff = false;
    QString title;
    QString icon;
    bool rewriteLayout = false;
    BoxLayout layout = BoxLayout::SideBySide;
    BoxSize size = BoxSize::Custom;
    int width = 300;
    int height = 300;
    PageKinds kinds;
};

int BoxSizeValue(const QCommandLineParser& parser, const QString& name) {
    if (!parser.isSet(name))
        return 300;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < kMinBoxSize || value > kMaxBoxSize)
        throw PixtomaError(QStringLiteral("--%1 wants a whole number from %2 to %3, not \"%4\"")
                               .arg(name)
                               .arg(kMinBoxSize)
                               .arg(kMaxBoxSize)
                               .arg(parser.value(name)));
    return value;
}

Options ReadOptions(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes pixtoma.html into a folder as \"Utwórz HTML\" does."));
    parser.addHelpOption();
    const QString templates = QStringLiteral("templates");
    const QString folder = QStringLiteral("folder");
    const QString noTitles = QStringLiteral("no-titles");
    const QString zoomOff = QStringLiteral("zoom-off");
    const QString title = QStringLiteral("title");
    const QString icon = QStringLiteral("icon");
    const QString layout = QStringLiteral("layout");
    const QString width = QStringLiteral("width");
    const QString height = QStringLiteral("height");
    const QString allKinds = QStringLiteral("all-kinds");
    const QString copies = QStringLiteral("copies");
    parser.addOptions({
        {allKinds, QStringLiteral("Take other pictures and clips too.")},
        {copies, QStringLiteral("Their lines point at the copies the thumbnails bring.")},
        {templates, QStringLiteral("Folder of pixtoma3p.dat and pixtoma3k.dat."),
         QStringLiteral("dir")},
        {folder, QStringLiteral("Folder of the pictures; the page is written there."),
         QStringLiteral("dir")},
        {noTitles, QStringLiteral("Write the pictures without title attributes.")},
        {zoomOff, QStringLiteral("Comment the zoom script out.")},
        {title, QStringLiteral("Text of the page's title line."), QStringLiteral("text")},
        {icon, QStringLiteral("Address of the page's shortcut icon."), QStringLiteral("name")},
        {layout, QStringLiteral("side, natural or custom."), QStringLiteral("layout")},
        {width, QStringLiteral("Picture box width (default 300)."), QStringLiteral("px")},
        {height, QStringLiteral("Picture box height (default 300)."), QStringLiteral("px")},
    });
    parser.process(app);

    Options options;
    if (!parser.isSet(templates) || !parser.isSet(folder))
        throw PixtomaError(QStringLiteral("--templates and --folder are both needed"));
    options.templates = parser.value(templates);
    options.folder = parser.value(folder);
    options.withTitles = !parser.isSet(noTitles);
    options.zoomOff = parser.isSet(zoomOff);
    options.title = parser.value(title);
    options.icon = parser.value(icon);
    options.kinds = {parser.isSet(allKinds), parser.isSet(copies)};
    if (parser.isSet(layout)) {
        options.rewriteLayout = true;
        const QString name = parser.value(layout);
        if (name == u"side") {
            options.layout = BoxLayout::SideBySide;
        } else if (name == u"natural") {
            options.layout = BoxLayout::OnePerLine;
            options.size = BoxSize::Natural;
        } else if (name == u"custom") {
            options.layout = BoxLayout::OnePerLine;
        } else {
            throw PixtomaError(
                QStringLiteral("--layout is side, natural or custom, not \"%1\"").arg(name));
        }
        options.width = BoxSizeValue(parser, width);
        options.height = BoxSizeValue(parser, height);
    } else if (parser.isSet(width) || parser.isSet(height)) {
        throw PixtomaError(QStringLiteral("--width and --height go with --layout"));
    }
    return options;
}

// The folder's files as the window's file list holds them. The listing itself treats a
// folder it cannot read as empty; here a wrong path is a mistake worth saying.
QStringList FolderFiles(const QString& folder) {
    if (!FolderExists(folder))
        throw PixtomaError(QStringLiteral("No folder at \"%1\"").arg(folder));
    const FolderEntries entries = ListFolder(folder);
    // As the window's count label does: such files are in neither the list nor the page.
    if (entries.filesLeftOut > 0)
        QTextStream(stderr) << "make_gallery: left out " << entries.filesLeftOut
                            << " file(s) whose names are not UTF-8" << Qt::endl;
    return entries.files.ToStringList();
}

int MakeGallery(const Options& options) {
    LineList header;
    LineList footer;
    header.LoadFromFile(JoinPath(options.templates, QString::fromUtf16(kHeaderTemplateName)));
    footer.LoadFromFile(JoinPath(options.templates, QString::fromUtf16(kFooterTemplateName)));
    if (options.rewriteLayout)
        header = RewriteImageBoxLines(header, options.layout, options.size, options.width,
                                      options.height);

    // Through the same function, with the same options, as "Utwórz HTML".
    PageOptions page;
    page.withTitles = options.withTitles;
    page.zoom = !options.zoomOff;
    page.title = options.title;
    page.icon = options.icon;
    page.kinds = options.kinds;
    LineList lines;
    LineList patched;
    return WriteGalleryPage(JoinPath(options.folder, QString::fromUtf16(kPageFileName)), header,
                            footer, FolderFiles(options.folder), page, lines, patched)
        .imageCount;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        out << MakeGallery(ReadOptions(app)) << Qt::endl;
        return 0;
    } catch (const PixtomaError& error) {
        err << "make_gallery: " << error.Message() << Qt::endl;
        return 1;
    }
}
