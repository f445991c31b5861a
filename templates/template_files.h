#pragma once

#include <QString>

class LineList;

inline constexpr char16_t kHeaderTemplateName[] = u"pixtoma3p.dat";
inline constexpr char16_t kFooterTemplateName[] = u"pixtoma3k.dat";

struct TemplatePaths {
    QString header;
    QString footer;
};
TemplatePaths TemplatePathsFor(const QString& executablePath);

// Loads both templates when both files are present; otherwise leaves both lists empty, also
// when the header alone is there. The footer is not looked for when the header is missing.
// True when both were read. Throws PixtomaError when a present file cannot be read.
bool LoadTemplateFiles(const TemplatePaths& paths, LineList& header, LineList& footer);
