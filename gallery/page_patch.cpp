#include "gallery/page_patch.h"

#include "templates/line_list.h"
#include "templates/markers.h"

void PatchLines(const LineList& lines, const PatchRules& rules, LineList& patched) {
    // The copy shares every line with the page as read; only replaced lines get text of
    // their own, so a page with a handful of marker lines is not copied at all.
    patched = lines;
    for (qsizetype i = 0; i < patched.Count(); ++i) {
        for (const PatchRule& rule : rules) {
            if (patched.LineStartsWith(i, rule.marker))
                patched.Replace(i, rule.replacement());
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
