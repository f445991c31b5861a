/*
 * Turns the text list of thumbnail names and their edges into a hash and back, counting lines on
 * the way so that HasWaste can tell when the list holds more than its entries need.
 */
#include "thumbnails/made_list.h"

#include "thumbnails/thumbnail_files.h"

namespace {
// Every run that writes adds two markers; past this many the list is written anew.
constexpr qsizetype kMarkersKept = 64;
} // namespace

bool MadeList::HasWaste() const {
    // A repeated name or a rejected line raises entryLines but not made.size().
    return entryLines != made.size() || markers > kMarkersKept;
}

MadeList ParseMadeList(const QByteArray& bytes) {
    MadeList list;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        if (line == "+" || line == "-") {
            ++list.markers;
            // The last marker decides: "+" then "-" leaves this false, a final "+" true.
            list.unfinished = line == "+";
            continue;
        }
        ++list.entryLines;
        const qsizetype space = line.indexOf(' ');
        if (space <= 0)
            continue;
        bool ok = false;
        const int edge = line.left(space).toInt(&ok);
        // Only the first space separates, so "300 a b.jpg" yields the name "a b.jpg".
        const QString name = QString::fromUtf8(line.mid(space + 1));
        if (ok && edge > 0 && IsThumbnailName(name))
            list.made.insert(name, edge);
    }
    return list;
}

QByteArray MadeLine(int edge, const QString& name) {
    return QByteArray::number(edge) + ' ' + name.toUtf8() + '\n';
}

QByteArray CompactMadeList(const QHash<QString, int>& made) {
    QByteArray bytes;
    for (auto it = made.cbegin(); it != made.cend(); ++it)
        bytes += MadeLine(it.value(), it.key());
    return bytes;
}
