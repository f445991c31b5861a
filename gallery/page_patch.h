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

// The lines of `lines` that the rules replace, without a copy of `lines`: the indices of the
// lines a rule matches, in order, into `indices`, and each one's new text as the line of the
// same position in `replacements` (both cleared first). The rules are tried in order, each on
// the line as the rule before it left it.
void FindPatchedLines(const LineList& lines, const PatchRules& rules,
                      std::vector<qsizetype>& indices, LineList& replacements);

// Comments the page's zoom script out: the two zoom marker lines become the opening and the
// closing of one HTML comment.
PatchRules ZoomOffRules();
// The page's title line, made from the title field's text when a line matches; the text is
// written so that it stays the element's content (TitleLineText).
PatchRules TitleLineRules(std::function<QString()> title);
// The page's shortcut-icon link line, made from the icon field's text when a line matches; the
// text is written so that it stays the attribute's value and names its file (IconLineText).
PatchRules IconLineRules(std::function<QString()> icon);
