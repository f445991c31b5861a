#pragma once

#include "gallery/page_assembly.h"
#include "gallery/page_patch.h"

#include "names/name_list.h"
#include <QString>

#include <QStringList>

class LineList;

// How a page is made beside its templates and the folder's files: the picture titles, the
// zoom script, and the title and icon lines (an empty text leaves the template's line).
struct PageOptions {
    bool withTitles = true;
    bool zoom = true;
    QString title;
    QString icon;
    PageKinds kinds; // the kinds beyond the four, and whether their copies will be made
};

// What a written page holds.
struct PageOutcome {
    int imageCount = 0;
    int clipCount = 0; // only with options.kinds.all
    PageItem last;     // the slots of the last file-list entry examined
};

// The page's line rules for `options`: zoom off, then the title line, then the icon line. Their
// markers are checked when the program is built never to begin like a line the page makes.
PatchRules PageRules(const PageOptions& options);

// Writes the gallery page of `entries` to `pagePath` with one atomic save: the page that
// AssemblePage makes into `page`, with the zoom, title and icon rules of `options` applied
// over it in memory (`patched` receives the header's replaced lines). The bytes are those of
// saving the assembled page and then patching the file once per rule set, with nothing read
// back and no moment at which the file holds a half-patched page. Throws PixtomaError when the page
// cannot be saved; the previous page then stays whole.
PageOutcome WriteGalleryPage(const QString& pagePath, const LineList& header,
                             const LineList& footer, const NameList& entries,
                             const PageOptions& options, LineList& page, LineList& patched);
