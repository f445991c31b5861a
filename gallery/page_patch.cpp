#include "gallery/page_patch.h"

#include "templates/line_list.h"
#include "templates/markers.h"
#include "templates/template_files.h"

void PatchLines(const LineList& lines, const PatchRules& rules, LineList& patched) {
    for (qsizetype i = 0; i < lines.Count(); ++i) {
        patched.AddFrom(lines, i);
        const qsizetype last = patched.Count() - 1;
        for (const PatchRule& rule : rules) {
            if (patched.LineStartsWith(last, rule.marker)) {
                patched.Delete(last);
                patched.Add(rule.replacement());
            }
        }
    }
}

void PatchPageFile(const QString& path, const PatchRules& rules, LineList& work,
                   LineList& patched, const std::function<void()>& pump) {
    pump();
    if (!FileExists(path))
        return;
    work.Clear();
    patched.Clear();
    work.LoadFromFile(path);
    PatchLines(work, rules, patched);
    patched.SaveToFile(path);
}

PatchRules ZoomOffRules() {
    return {
        {Marker::ZoomStart.toByteArray(), [] { return QStringLiteral("<!-- <script>  Zoom Wyłączony"); }},
        {Marker::ZoomEnd.toByteArray(), [] { return QStringLiteral("</script>  Zoom Wyłączony -->"); }},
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
