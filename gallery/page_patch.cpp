#include "gallery/page_patch.h"

#include "templates/line_list.h"
#include "templates/markers.h"
#include "templates/template_files.h"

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

void PatchPageFile(const QString& path, const PatchRules& rules, LineList& work, LineList& patched,
                   const std::function<void()>& pump, const LineList* saved) {
    pump();
    if (!FileExists(path))
        return;
    // Taken before the lists are cleared: `saved` may be one of them.
    const LineList expected = saved ? *saved : LineList();
    work.Clear();
    patched.Clear();
    if (saved)
        work.LoadFromFile(path, expected);
    else
        work.LoadFromFile(path);
    PatchLines(work, rules, patched);
    patched.SaveToFile(path);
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
