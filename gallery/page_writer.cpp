#include "gallery/page_writer.h"

#include "templates/line_list.h"
#include "templates/markers.h"
#include "templates/queued_save.h"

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
// are patched on their own and the picture lines go to the file untouched as they are made.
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

// Hands the lines the page adds to its own buffers to the save, a large piece at a time, as
// they are made. Those buffers hold nothing else, and what is in them never moves: a full one
// is followed by a new one at the end of the page's buffers.
class MadeLinesWriter {
public:
    MadeLinesWriter(const LineList& page, QueuedSave& file) : m_page(page), m_file(file) {}

    // Queues what is new since the last call, once there is at least `least` bytes of it.
    void Write(qsizetype least) {
        const qint32 own = m_page.OwnBufferIndex();
        if (m_buffer < 0) {
            // The first call: before the first picture line, with the list's buffers as they
            // stay until the page is made.
            m_buffer = own;
            m_next = qint32(m_page.BufferCount());
        }
        while (m_buffer != own) {
            m_file.Append(m_page.BufferBytes(m_buffer).sliced(m_done));
            m_buffer = m_buffer < m_next ? m_next : m_buffer + 1;
            m_done = 0;
        }
        const QByteArrayView bytes = m_page.BufferBytes(own);
        if (bytes.size() - m_done >= least) {
            m_file.Append(bytes.sliced(m_done));
            m_done = bytes.size();
        }
    }

    // Pieces large enough to go to the file in one write each.
    static constexpr qsizetype kPiece = 256 * 1024;

private:
    const LineList& m_page;
    QueuedSave& m_file;
    qint32 m_buffer = -1;
    qint32 m_next = -1; // where the buffer after the first one appears
    qsizetype m_done = 0;
};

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

    QueuedSave file(pagePath, entries.size() >= options.writeWhileMakingFrom);
    const auto append = [&file](QByteArrayView bytes) { file.Append(bytes); };
    file.Append(LineList::ByteOrderMark());
    header.VisitLines(0, header.Count(), headerLines, patched, append);
    MadeLinesWriter made(page, file);
    outcome.imageCount =
        AssemblePage(header, entries, options.withTitles, footer, page, &outcome.last,
                     [&made] { made.Write(MadeLinesWriter::kPiece); });
    // `progress` was last called with the count line in place; all of it goes now.
    made.Write(0);
    footer.VisitLines(0, footer.Count(), footerLines, footerPatched, append);
    file.Commit();
    return outcome;
}
