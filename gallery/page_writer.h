#pragma once

#include "gallery/page_assembly.h"
#include "gallery/page_patch.h"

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
    // From this many entries on, the page is written on a second thread while it is made.
    qsizetype writeWhileMakingFrom = 5000;
};

// What a written page holds.
struct PageOutcome {
    int imageCount = 0;
    PageItem last; // the slots of the last file-list entry examined
};

// The page's line rules for `options`: zoom off, then the title line, then the icon line.
PatchRules PageRules(const PageOptions& options);

// Saves the assembled `page` to `pagePath` with a single atomic save: the zoom, title and icon
// rules are applied over the whole page in memory, `patched` receiving the lines they replace
// (in page order; the page's other lines are written as they are) and the result is saved. The
// bytes are those of saving the assembled page and then patching the file once per rule set, with
// nothing read back and no moment at which the file holds a half-patched page. Throws PixtomaError
// when the page cannot be saved; the previous page then stays whole.
void SavePage(const QString& pagePath, const LineList& page, const PageOptions& options,
              LineList& patched);

// Writes the gallery page of `entries` to `pagePath`: what AssemblePage into `page`, then
// SavePage, write, with the same single atomic save and the same bytes. The picture lines and
// the count line are never lines the rules replace, so, for the rules of PageOptions, the
// header and the footer are patched on their own and the page is written while its picture
// lines are still being made; `patched` receives the header's replaced lines.

PageOutcome WriteGalleryPage(const QString& pagePath, const LineList& header,
                             const LineList& footer, const QStringList& entries,
                             const PageOptions& options, LineList& page, LineList& patched);
