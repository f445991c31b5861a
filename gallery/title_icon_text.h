#pragma once

#include <QString>
#include <QStringView>

// How the title field's and the icon field's texts stand in the page's title line and icon
// link line, and how they are read back. A text holds anything a folder's old page or a user
// may give it, so it is written so that it cannot end its element or leave its attribute; a
// text without such characters is written exactly as it is. Reading undoes exactly what
// writing did, so a text read back from a page this program wrote is the text that was typed,
// however often the page is written again.

// The title between "<title>" and "</title>". A browser reads the title element's content as
// text up to the first "</title" in any letter case, and decodes character references in it:
// so the "<" of every "</title" is written "&lt;", and an "&" that would otherwise read back as
// part of such an "&lt;" (one followed by "lt;/title", or by one or more "amp;" and then that)
// is written "&amp;". Every other character stays, an "&" or a "<" elsewhere included.
QString TitleLineText(QStringView title);
QString TitleFromLineText(QStringView text);

// The icon reference between the quotes of href="...". An address of its own, one beginning
// with a scheme ("data:,", "https://..."), is written as it is with only its "&", """, "<" and
// ">" as character references, which the browser turns back into the address. Anything else
// names a file relative to the page: the characters that would end the attribute or change the
// file the address names (" < > & # % ? and control characters, blanks at either end) are
// written as %XX, as picture names are. Path separators and a drive's colon stay, so a path
// such as ikony\strona.ico keeps naming the file in that folder.
QString IconLineText(QStringView icon);
QString IconFromLineText(QStringView text);
