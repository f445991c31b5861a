#pragma once

#include "names/name_list.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <string_view>

class LineList;

inline constexpr char16_t kPageFileName[] = u"pixtoma.html";

// The id of the picture at a position of the file list: "myImg" and the position.
QString ItemId(qsizetype position);
// A file name without its extension (the length of ItemExtension cut from its end).
QString ItemTitle(const QString& name, const QString& ext);

// The line under the pictures that counts them and leads back to the top of the page; the
// clips, when there are any, in a second figure after the pictures'.
QString CountLine(int imageCount, int clipCount = 0);
// "13" or, with clips, "13, filmów: 2": the figures of the count line and the count label.
QString CountFigures(int imageCount, int clipCount);

// The line a page taking every kind holds after the header's empty line, so that the next run
// in that folder takes them again; the browser and the grid script pass over it.
inline constexpr char16_t kAllKindsLine[] = u"<!-- pixtoma: inne formaty i filmy -->";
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

// The kinds beyond the four of IsPageImageExt, taken when `all` is on (TakenKind). With
// `copies` (thumbnails and screen-sized copies will be made), a picture a browser cannot
// show points at its copy and a clip at its copy and poster; without, both name the file.
struct PageKinds {
    bool all = false;
    bool copies = false;
    // With `all` and `copies`: the pictures named as a kind a browser shows whose content is
    // one it cannot (a phone's HEIC saved as .jpg), which point at their copy as a HEIC does.
    const QSet<QString>* shownByCopy = nullptr;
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
//
// With `kinds.all`, the line kAllKindsLine follows the header's empty line, the other
// pictures get an image line like the four kinds, and the clips count apart in `clips`:
//   a picture a browser shows (.webp .gif .avif): the image line;
//   a picture with its copy (.heic .heif .tif .tiff, and those in kinds.shownByCopy, with
//   kinds.copies):
//     <img onclick="PokazImg('ID')" id="ID" class="myImg" src="miniatury/ekran/NAME.webp"
//      title="TITLE" data-original="NAME">
//   a clip with copies:
//     <video controls preload="none" id="ID" class="myImg" poster="miniatury/NAME.webp"
//      src="miniatury/ekran/NAME.mp4" title="TITLE" data-original="NAME"></video>
//   a clip without: <video controls preload="metadata" id="ID" class="myImg" src="NAME"
//      title="TITLE"></video>
// each on one line, the title attribute only when withTitles.
int AssemblePage(const LineList& header, const NameList& entries, bool withTitles,
                 const LineList& footer, LineList& page, PageItem* last = nullptr,
                 PageKinds kinds = {}, int* clips = nullptr);
