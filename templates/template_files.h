#pragma once

#include <QByteArrayView>
#include <QString>

class LineList;

inline constexpr char16_t kHeaderTemplateName[] = u"pixtoma3p.dat";
inline constexpr char16_t kFooterTemplateName[] = u"pixtoma3k.dat";

struct TemplatePaths {
    QString header;
    QString footer;
};

// Where the templates are looked for, in this order: beside the program (a build, a portable
// copy), in the user's own folder (~/.config/pixtoma; %APPDATA%\pixtoma on Windows), and in
// the data folder of an installed program (/usr/share/pixtoma beside /usr/bin/pixtoma; none on
// Windows, whose install puts them beside the program). See template_places.h.
struct TemplateFolders {
    QString program;
    QString user;
    QString data;
};
TemplateFolders TemplateFoldersFor(const QString& executablePath);

// Each template from the first folder that holds it; but one beside the program that this
// user cannot write gives way to the user's own copy, which only a "Zapisz" that could not
// write beside the program (or the user) put there. A template found nowhere is named beside
// the program, where the presence tests then find it missing.
TemplatePaths FindTemplates(const TemplateFolders& folders);
// The templates of the program at `executablePath`: FindTemplates over its folders.
TemplatePaths TemplatePathsFor(const QString& executablePath);

// Where a rewritten template goes: back where it was read when this user can replace it
// there; otherwise the same name in `userFolder`, which is made when missing.
QString TemplateSavePath(const QString& readPath, const QString& userFolder);

// Why `bytes` are plainly not UTF-8 text, in Polish: a UTF-16 or UTF-32 byte-order mark, or
// NUL bytes, which no text of a template holds. Empty when they may be UTF-8.
QString NotUtf8Encoding(QByteArrayView bytes);

// Loads both templates when both files are present; otherwise leaves both lists empty, also
// when the header alone is there. The footer is not looked for when the header is missing.
// True when both were read. Throws PixtomaError when a present file cannot be read, or is not
// UTF-8 text (NotUtf8Encoding); the message names the file and the encoding it must have.
bool LoadTemplateFiles(const TemplatePaths& paths, LineList& header, LineList& footer);
