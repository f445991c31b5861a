#include "gallery/page_writer.h"

#include "templates/line_list.h"

PatchRules PageRules(const PageOptions& options) {
    PatchRules rules;
    const auto append = [&rules](PatchRules more) {
        for (PatchRule& rule : more)
            rules.push_back(std::move(rule));
    };
    if (!options.zoom)
        append(ZoomOffRules());
    if (!options.title.isEmpty())
        append(TitleLineRules([title = options.title] { return title; }));
    if (!options.icon.isEmpty())
        append(IconLineRules([icon = options.icon] { return icon; }));
    return rules;
}

void SavePage(const QString& pagePath, const LineList& page, const PageOptions& options,
              LineList& patched) {
    // One pass with every rule gives what one pass per rule set gives: each rule is tried on
    // the line as the rules before it left it, and no replacement begins with the marker of
    // a rule that comes after it. Only the handful of replaced lines are made anew; the page
    // is written around them, so it is neither copied nor shared (its buffer is reused by the
    // next page).
    std::vector<qsizetype> indices;
    FindPatchedLines(page, PageRules(options), indices, patched);
    page.SaveToFile(pagePath, indices, patched);
}

PageOutcome WriteGalleryPage(const QString& pagePath, const LineList& header,
                             const LineList& footer, const QStringList& entries,
                             const PageOptions& options, LineList& page, LineList& patched) {
    PageOutcome outcome;
    outcome.imageCount =
        AssemblePage(header, entries, options.withTitles, footer, page, &outcome.last);
    SavePage(pagePath, page, options, patched);
    return outcome;
}
