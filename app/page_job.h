#pragma once

#include "templates/image_box_lines.h"
#include "templates/line_list.h"
#include "templates/template_files.h"
#include "thumbnails/thumbnail_job.h"

#include <QString>

#include <optional>

// A picture-box layout given for one run of the command line only.
struct PageJobLayout {
    BoxLayout layout = BoxLayout::SideBySide;
    BoxSize size = BoxSize::Natural;
    int width = 300;
    int height = 300;
};

// What the window's controls would say for "Utwórz HTML", given on the command line instead.
// An absent title or icon keeps the one of the folder's previous page, as entering the folder
// in the window does; an empty one leaves the template's line as it is.
struct PageJobOptions {
    bool zoom = true;
    bool withTitles = true;
    std::optional<QString> title;
    std::optional<QString> icon;
    std::optional<PageJobLayout> layout;
    bool thumbnails = false; // also the page's thumbnails, as the window's switch makes them
    // Other pictures and clips too ("Inne formaty i filmy"); absent keeps the choice of the
    // folder's previous page, as entering the folder in the window does.
    std::optional<bool> allKinds;
};

struct PageTemplates {
    LineList header;
    LineList footer;
};

// Loads both templates as the window does at start and, when a layout is given, sets the
// picture-box lines of the header in memory: the template files themselves are never
// changed. False when a template file is missing. Throws PixtomaError when one cannot be read.
bool LoadPageTemplates(const TemplatePaths& paths, const PageJobOptions& options,
                       PageTemplates& templates);

struct PageJobResult {
    bool written = false;
    QString reason; // why not, in Polish, when nothing was written
    QString pagePath;
    int imageCount = 0;
    int clipCount = 0;
    qsizetype leftOut = 0; // files left out for names that are not UTF-8 (see DecodeFileName)
    bool allKinds = false; // the page took every kind
    LeftOutFiles notTaken; // the folder's files not on the page, and why
    // Asked for and made for boxes of a size (none in the natural-size layout).
    bool thumbnailsMade = false;
    ThumbnailCounts thumbnails;
};

// Writes the gallery page of `folder` from its files, in the file list's order, the way
// "Utwórz HTML" does. A folder that is not there or holds no file gets no page (the button
// writes none either). With `thumbnails`, the page's thumbnails follow the page, made the way
// the window makes them after "Utwórz HTML". Throws PixtomaError when the page cannot be read or
// saved; the save is atomic, so a failed one leaves the previous page whole.
PageJobResult WriteFolderPage(const QString& folder, const PageTemplates& templates,
                              const PageJobOptions& options,
                              const ThumbnailJob::Progress& progress = {},
                              const ThumbnailJob::Begun& begun = {});
