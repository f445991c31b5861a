#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class LineList;

// A line of a written page to replace: every line that begins with `marker` (compared
// exactly from the first column) is replaced whole by the text `replacement` gives at the
// moment the line is found.
struct PatchRule {
    QByteArray marker;
    std::function<QString()> replacement;
};
using PatchRules = std::vector<PatchRule>;

// Makes `patched` a copy of `lines` in which each line that a rule matches is replaced; the
// rules are tried in order, each on the line as the rule before it left it.
void PatchLines(const LineList& lines, const PatchRules& rules, LineList& patched);

// Re-reads the page at `path` into `work`, patches it into `patched` and saves that over the
// file, whether or not a line matched. `pump` runs first, once, before anything is touched.
// A page that is not there (any more) is left alone. Throws PixtomaError when the page cannot
// be read or saved; the save is atomic, so a failed one leaves the page as it was.
// `saved`, when given, is the list last saved to `path`; while the file still holds exactly
// that, its lines are shared instead of read and scanned again.
void PatchPageFile(const QString& path, const PatchRules& rules, LineList& work, LineList& patched,
                   const std::function<void()>& pump, const LineList* saved = nullptr);

// Comments the page's zoom script out: the two zoom marker lines become the opening and the
// closing of one HTML comment.
PatchRules ZoomOffRules();
// The page's title line, made from the title field's text when a line matches.
PatchRules TitleLineRules(std::function<QString()> title);
// The page's shortcut-icon link line, made from the icon field's text when a line matches.
PatchRules IconLineRules(std::function<QString()> icon);
