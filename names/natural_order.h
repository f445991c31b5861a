#pragma once

#include "names/name_list.h"

#include <QStringList>
#include <QStringView>

// The order in which the program shows file and folder names, the way a Polish reader expects
// them: Polish alphabetical order (Ł after L, Ś after S, Ż last), accents and then case only
// where the letters are the same (capitals first), and runs of digits compared by value, so
// IMG_2 comes before IMG_10. Polish rules hold whatever the system locale says, C/POSIX
// included, since the program speaks Polish; a gallery lists its pictures the same way on
// every machine. Names the rules hold equal (leading zeros, "007" and "7") still get a fixed
// order, the shorter first, then by UTF-16 code units, so the order is total and every sort
// agrees. Returns a negative number, zero or a positive number, like strcmp; zero only for
// equal text.
int NaturalCompare(QStringView a, QStringView b);

// Sorts in the order of NaturalCompare.
void SortNatural(QStringList& names);
void SortNatural(NameList& names);
