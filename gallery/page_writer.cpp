#include "gallery/page_writer.h"

#include "files/safe_save.h"
#include "templates/line_list.h"
#include "templates/markers.h"

#include <algorithm>
#include <string_view>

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

namespace {

// No rule replaces a line the page makes itself (the empty lines, the picture lines, the count
// line): no marker that PageRules uses begins like one of them. So the header and the footer
// are patched on their own and the picture lines go to the file untouched.
constexpr bool SparesMadeLines(QByteArrayView markerBytes) {
    const std::string_view marker(markerBytes.data(), size_t(markerBytes.size()));
    const auto beginsLike = [marker](std::string_view made) {
        const size_t common = std::min(marker.size(), made.size());
        return marker.substr(0, common) == made.substr(0, common);
    };
    return !marker.empty() && !beginsLike(kPictureLineStart) && !beginsLike(kCountLineStart);
}
static_assert(SparesMadeLines(Marker::ZoomStart) && SparesMadeLines(Marker::ZoomEnd) &&
              SparesMadeLines(Marker::Title) && SparesMadeLines(Marker::IconLink));

} // namespace

PageOutcome WriteGalleryPage(const QString& pagePath, const LineList& header,
                             const LineList& footer, const NameList& entries,
                             const PageOptions& options, LineList& page, LineList& patched) {
    PageOutcome outcome;
    // One pass with every rule gives what one pass per rule set gives: each rule is tried on
    // the line as the rules before it left it, and no replacement begins with the marker of a
    // rule that comes after it.
    const PatchRules rules = PageRules(options);
    std::vector<qsizetype> headerLines;
    FindPatchedLines(header, rules, headerLines, patched);
    std::vector<qsizetype> footerLines;
    LineList footerPatched;
    FindPatchedLines(footer, rules, footerLines, footerPatched);

    // The page is made first, then written in one pass on this thread: the patched header,
    // the lines the page made itself, untouched, and the patched footer.
    outcome.imageCount = AssemblePage(header, entries, options.withTitles, footer, page,
                                      &outcome.last, options.kinds, &outcome.clipCount);
    SafeSave file(pagePath);
    const auto write = [&file](QByteArrayView bytes) { file.Write(bytes); };
    static const std::vector<qsizetype> none;
    file.Write(LineList::ByteOrderMark());
    header.VisitLines(0, header.Count(), headerLines, patched, write);
    page.VisitLines(header.Count(), page.Count() - footer.Count(), none, page, write);
    footer.VisitLines(0, footer.Count(), footerLines, footerPatched, write);
    file.Commit();
    return outcome;
}
