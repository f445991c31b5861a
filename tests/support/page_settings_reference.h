#pragma once

#include "browse/page_settings.h"
#include "gallery/title_icon_text.h"
#include "templates/line_list.h"
#include "templates/markers.h"

// The page's settings found the plain way, over the page read as lines: the last line that
// begins with each marker, its text cut by the lengths of what surrounds the value. The
// reader of the program finds them in the bytes instead; both must always agree.
inline PageSettings ReferencePageSettings(const QByteArray& bytes) {
    LineList page;
    page.SetFileBytes(bytes);
    auto cut = [](const QString& line, qsizetype head, qsizetype tail) {
        const QString shortened = line.left(qMax<qsizetype>(0, line.size() - tail));
        return shortened.size() > head ? shortened.mid(head) : QString();
    };
    PageSettings settings;
    for (qsizetype k = 0; k < page.Count(); ++k) {
        if (page.LineStartsWith(k, Marker::Title))
            settings.title = TitleFromLineText(cut(page.At(k), 7, 8));
        if (page.LineStartsWith(k, Marker::IconLink))
            settings.icon = IconFromLineText(cut(page.At(k), 32, 2));
    }
    return settings;
}
