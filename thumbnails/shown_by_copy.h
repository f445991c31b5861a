#pragma once

#include "names/name_list.h"

#include <QSet>
#include <QString>

// The pictures of `names` in `folder` (kinds a browser shows, by their names) whose content is
// a kind browsers cannot show, HEIF or TIFF: a phone's HEIC saved as IMG_0001.jpg, say. Their
// page lines point at their screen-sized copies, so the page shows them even with scripts off.
// Reads the first bytes of each such picture; a file that cannot be read is left to the
// thumbnails to report.
QSet<QString> PicturesShownByCopy(const QString& folder, const NameList& names);
