#include "gallery/page_patch.h"

#include "gallery/title_icon_text.h"
#include "templates/line_list.h"
#include "templates/markers.h"

void FindPatchedLines(const LineList& lines, const PatchRules& rules,
                      std::vector<qsizetype>& indices, LineList& replacements) {
    indices.clear();
    replacements.Clear();
    for (qsizetype i = 0; i < lines.Count(); ++i) {
        // Each rule is tried on the line as the rules before it left it.
        bool replaced = false;
        for (const PatchRule& rule : rules) {
            const QByteArrayView now =
                replaced ? replacements.LineBytes(replacements.Count() - 1) : lines.LineBytes(i);
            if (!now.startsWith(rule.marker))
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
                 return QStringLiteral("<title>") + TitleLineText(title()) +
                        QStringLiteral("</title>");
             }}};
}

PatchRules IconLineRules(std::function<QString()> icon) {
    return {{Marker::IconLink.toByteArray(), [icon = std::move(icon)] {
                 return QStringLiteral("<link rel=\"shortcut icon\" href=\"") +
                        IconLineText(icon()) + QStringLiteral("\">");
             }}};
}
