#pragma once

#include "names/name_list.h"

#include <QString>
#include <QStringList>

// The files of a folder that are not on its page, by why: so that nothing is left out
// without a word.

// How many files for one reason, and the first few of them by name.
struct NamedCount {
    static constexpr int kNamed = 3;
    int count = 0;
    QStringList first;

    void Add(const QString& name) {
        if (count++ < kNamed)
            first.append(name);
    }
};

struct LeftOutFiles {
    NamedCount moreKinds;   // kinds taken only with every kind asked for
    NamedCount unknown;     // kinds the page never takes
    NamedCount unreadable;  // taken, but could not be read for its thumbnail
    NamedCount undecodable; // read, but holds no picture or clip that can be decoded

    int Total() const {
        return moreKinds.count + unknown.count + unreadable.count + undecodable.count;
    }
};

// The entries the page does not take, sorted by why (moreKinds and unknown). The page itself
// and the names in `spared` (the page's icon) are no picture anyone expects on it and are not
// counted.
LeftOutFiles FilesLeftOut(const NameList& entries, bool allKinds, const QStringList& spared);

// One Polish sentence saying how many files were not taken and why, naming the first few,
// "Nie wzięto plików: 3 – innych formatów 2: a.heic, b.mov (HOW); nieznanego rodzaju 1:
// notes.txt"; `howToTakeMore` says how to take the other kinds. Empty when none was left out.
QString LeftOutNote(const LeftOutFiles& files, const QString& howToTakeMore);
