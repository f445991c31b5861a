#pragma once

#include "names/name_list.h"

#include <QString>
#include <QStringList>

#include <string_view>

class LineList;

inline constexpr char16_t kPageFileName[] = u"pixtoma.html";

// The id of the picture at a position of the file list: "myImg" and the position.
QString ItemId(qsizetype position);
// A file name without its extension (the length of ItemExtension cut from its end).
QString ItemTitle(const QString& name, const QString& ext);

// The line under the pictures that counts them and leads back to the top of the page.
QString CountLine(int imageCount);
// The UTF-8 bytes with which every picture line begins (up to its id's number), and those
// with which the count line begins (up to its number).
inline constexpr std::string_view kPictureLineStart = "<img onclick=\"PokazImg('myImg";
inline constexpr std::string_view kCountLineStart =
    "<br><br><div class=\"cpile\"><a href=\"javascript:scroll(0,0);\" "
    "class=\"pile\">Plik\xC3\xB3w obraz\xC3\xB3w: ";

// Appends every line of `lines` to `page`, unchanged.
void AppendListLines(LineList& page, const LineList& lines);

// The slots of the file-list entry examined last while a page was assembled.
struct PageItem {
    QString id;
    QString name;
    QString ext;
    QString title;
};

// Fills `page` (cleared first) with the gallery page: the header's lines, an empty line, one
// image line per entry that IsPageImageExt accepts (ids follow list positions, so they may
// have gaps), an empty line, the count line, an empty line and the footer's lines. An image
// line is
//   <img onclick="PokazImg('ID')" id="ID" class="myImg" src="NAME" title="TITLE">
// with the title attribute only when withTitles. Names are written as they are, spaces and
// letters of any script included; only the characters that would change what the markup or
// the address means (" < > & # % ? : \ and control characters) are encoded, as %XX in the
// address and as character references in the title, so that every file of the folder loads.
// Blanks at the start or the end of a name are encoded in the address too (browsers strip
// them there); in the title they stay. Returns the number of image lines; `last`, when given,
// receives the slots of the last entry.
int AssemblePage(const LineList& header, const NameList& entries, bool withTitles,
                 const LineList& footer, LineList& page, PageItem* last = nullptr);
