#include "gallery/page_patch.h"

#include "templates/line_list.h"
#include "templates/markers.h"

#include <cstring>

namespace {

// The first bytes of a marker (up to eight) as a word and a mask, so that a line is ruled out
// by one comparison per rule: a page is mostly picture lines, which no marker begins.
struct MarkerStart {
    quint64 word = 0;
    quint64 mask = 0;
};

MarkerStart StartOf(QByteArrayView marker) {
    MarkerStart start;
    const size_t size = size_t(qMin<qsizetype>(marker.size(), 8));
    unsigned char bytes[8] = {};
    unsigned char mask[8] = {};
    if (size > 0) {
        std::memcpy(bytes, marker.data(), size);
        std::memset(mask, 0xFF, size);
    }
    std::memcpy(&start.word, bytes, 8);
    std::memcpy(&start.mask, mask, 8);
    return start;
}

bool StartsWith(QByteArrayView line, QByteArrayView marker) {
    return line.size() >= marker.size() &&
           std::memcmp(line.data(), marker.data(), size_t(marker.size())) == 0;
}

} // namespace

void FindPatchedLines(const LineList& lines, const PatchRules& rules,
                      std::vector<qsizetype>& indices, LineList& replacements) {
    indices.clear();
    replacements.Clear();
    if (rules.empty())
        return;
    std::vector<MarkerStart> starts;
    starts.reserve(rules.size());
    for (const PatchRule& rule : rules)
        starts.push_back(StartOf(rule.marker));
    for (qsizetype i = 0; i < lines.Count(); ++i) {
        const QByteArrayView line = lines.LineBytes(i);
        if (line.size() >= 8) {
            quint64 word;
            std::memcpy(&word, line.data(), 8);
            bool maybe = false;
            for (const MarkerStart& start : starts)
                maybe = maybe || (word & start.mask) == start.word;
            if (!maybe)
                continue;
        }
        // Each rule is tried on the line as the rules before it left it.
        bool replaced = false;
        for (const PatchRule& rule : rules) {
            const QByteArrayView now =
                replaced ? replacements.LineBytes(replacements.Count() - 1) : line;
            if (!StartsWith(now, rule.marker))
                continue;
            if (replaced) {
                replacements.Replace(replacements.Count() - 1, rule.replacement());
            } else {
                replacements.Add(rule.replacement());
                indices.push_back(i);
                replaced = true;
            }
        }
    }
}

PatchRules ZoomOffRules() {
    return {
        {Marker::ZoomStart.toByteArray(),
         [] { return QStringLiteral("<!-- <script>  Zoom Wyłączony"); }},
        {Marker::ZoomEnd.toByteArray(),
         [] { return QStringLiteral("</script>  Zoom Wyłączony -->"); }},
    };
}

PatchRules TitleLineRules(std::function<QString()> title) {
    return {{Marker::Title.toByteArray(), [title = std::move(title)] {
                 return QStringLiteral("<title>") + title() + QStringLiteral("</title>");
             }}};
}

PatchRules IconLineRules(std::function<QString()> icon) {
    return {{Marker::IconLink.toByteArray(), [icon = std::move(icon)] {
                 return QStringLiteral("<link rel=\"shortcut icon\" href=\"") + icon() +
                        QStringLiteral("\">");
             }}};
}
