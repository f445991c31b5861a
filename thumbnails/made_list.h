#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The list of the files Pixtoma made in one of its folders, as it lies in the hidden list file
// there: "EDGE NAME" a line (the long edge the file was made for, its name), later lines over
// earlier ones. A name with a control character in it (a newline above all, which would make
// the rest of the name a line of its own) is written "%EDGE NAME" instead, NAME's UTF-8
// percent-encoded, so that no name can ever add a line to the list. A run that writes opens its
// appends with a line "+" and closes them with "-": a list whose last "+" is not closed was left by
// a run that was killed, which may have left part files behind. Lines that do not name a
// thumbnail-like file ("NAME.webp" of a page picture) are ignored, so a damaged or planted list can
// never make us touch a file outside that pattern.

inline constexpr char kMadeRunOpens[] = "+\n";
inline constexpr char kMadeRunCloses[] = "-\n";

struct MadeList {
    QHash<QString, int> made; // file name -> the edge it was made for
    qsizetype entryLines = 0; // lines that were neither empty nor a marker
    qsizetype markers = 0;
    bool unfinished = false; // the last run's "+" has no "-"

    // True when the file says more than `made` does (repeated, replaced or ignored lines, or
    // the markers of many runs), so that writing it again compact is worth it.
    bool HasWaste() const;
};

MadeList ParseMadeList(const QByteArray& bytes);

// One line of the list, as a run appends it.
QByteArray MadeLine(int edge, const QString& name);

// The whole list written anew: one line for each file, no markers.
QByteArray CompactMadeList(const QHash<QString, int>& made);
