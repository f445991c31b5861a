#pragma once

#include <QString>

class LineList;

inline constexpr char16_t kHeaderTemplateName[] = u"pixtoma3p.dat";
inline constexpr char16_t kFooterTemplateName[] = u"pixtoma3k.dat";

// The folder of a file path: the path without its last component and the separator before
// it. A root keeps its separator ("/" here, "C:\" on Windows).
QString FolderOfPath(const QString& path);
// A folder and a name joined with one separator, as they are: a root folder that already ends
// in a separator gives two in a row, which the file system accepts.
QString JoinPath(const QString& folder, const QString& name);
// True when a file, not a folder, is at the path (links followed).
bool FileExists(const QString& path);
// True when a folder is at the path (links followed).
bool FolderExists(const QString& path);

struct TemplatePaths {
    QString header;
    QString footer;
};
TemplatePaths TemplatePathsFor(const QString& executablePath);

// Loads both templates when both files are present; otherwise leaves both lists empty, also
// when the header alone is there. The footer is not looked for when the header is missing.
// True when both were read. Throws PixtomaError when a present file cannot be read.
bool LoadTemplateFiles(const TemplatePaths& paths, LineList& header, LineList& footer);
