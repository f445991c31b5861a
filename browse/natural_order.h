#pragma once

#include <QStringList>
#include <QStringView>

// The order in which the program shows file and folder names: case-insensitive, with runs of
// ASCII digits compared by value, so IMG_2 comes before IMG_10. It does not depend on the
// locale, so a gallery built under any language setting lists its pictures the same way.
// Names that differ only in case or leading zeros still get a fixed order (fewer leading
// zeros first, then the plain UTF-16 order), so the order is total and every sort agrees.
// Returns a negative number, zero or a positive number, like strcmp; zero only for equal text.
int NaturalCompare(QStringView a, QStringView b);

// Sorts in the order of NaturalCompare.
void SortNatural(QStringList& names);
