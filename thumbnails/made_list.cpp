#include "thumbnails/made_list.h"

#include "thumbnails/thumbnail_files.h"

#include <optional>

namespace {
// Every run that writes adds two markers; past this many the list is written anew.
constexpr qsizetype kMarkersKept = 64;

// A name with a byte that could end or bend a line of the list (a newline, a carriage return
// or any other control character) is written percent-encoded on a line of its own form.
bool NeedsEscape(QByteArrayView name) {
    for (const char c : name) {
        if (uchar(c) < 0x20 || uchar(c) == 0x7F)
            return true;
    }
    return false;
}

bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The bytes of an escaped name, exactly as MadeLine encodes them: unreserved characters and
// "%XX" only. Anything else is no name of ours.
std::optional<QByteArray> PercentDecoded(QByteArrayView encoded) {
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (IsUnreserved(c)) {
            bytes += c;
            continue;
        }
        if (c != '%' || i + 2 >= encoded.size())
            return std::nullopt;
        const int high = HexValue(encoded[i + 1]);
        const int low = HexValue(encoded[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += char(high * 16 + low);
        i += 2;
    }
    return bytes;
}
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
            list.unfinished = line == "+";
            continue;
        }
        ++list.entryLines;
        const bool escaped = line.startsWith('%');
        const QByteArrayView entry = QByteArrayView(line).sliced(escaped ? 1 : 0);
        const qsizetype space = entry.indexOf(' ');
        if (space <= 0)
            continue;
        bool ok = false;
        const int edge = entry.first(space).toInt(&ok);
        if (!ok || edge <= 0)
            continue;
        const QByteArrayView written = entry.sliced(space + 1);
        const std::optional<QByteArray> raw =
            escaped ? PercentDecoded(written) : std::optional<QByteArray>(written.toByteArray());
        if (!raw)
            continue;
        // Bytes that are not UTF-8 were never written for a name: taken as they are they
        // would name some other file.
        const QString name = QString::fromUtf8(*raw);
        if (name.toUtf8() == *raw && IsThumbnailName(name))
            list.made.insert(name, edge);
    }
    return list;
}

QByteArray MadeLine(int edge, const QString& name) {
    const QByteArray bytes = name.toUtf8();
    if (!NeedsEscape(bytes))
        return QByteArray::number(edge) + ' ' + bytes + '\n';
    // "%EDGE": a line that builds reading the plain form alone pass over, as its edge is no
    // number to them.
    return '%' + QByteArray::number(edge) + ' ' + bytes.toPercentEncoding() + '\n';
}

QByteArray CompactMadeList(const QHash<QString, int>& made) {
    QByteArray bytes;
    for (auto it = made.cbegin(); it != made.cend(); ++it)
        bytes += MadeLine(it.value(), it.key());
    return bytes;
}
