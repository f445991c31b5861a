#include "browse/natural_order.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <vector>

namespace {

bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

char16_t Fold(char16_t c) {
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
    return QChar::toCaseFolded(c);
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

// Compares the case-insensitive part only: runs of digits by value, everything else by the
// case-folded code unit. When the two names are equal so far, `zerosTie` receives the first
// difference in leading zeros (fewer zeros first).
int ComparePrimary(QStringView a, QStringView b, int& zerosTie) {
    const qsizetype na = a.size();
    const qsizetype nb = b.size();
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < na && j < nb) {
        const char16_t ca = a[i].unicode();
        const char16_t cb = b[j].unicode();
        if (IsAsciiDigit(ca) && IsAsciiDigit(cb)) {
            // Digit runs of any length, compared without converting to a number that could
            // overflow: skip the leading zeros, then the longer run is the larger number, and
            // runs of the same length compare digit by digit.
            qsizetype za = i;
            while (za < na && a[za] == u'0')
                ++za;
            qsizetype zb = j;
            while (zb < nb && b[zb] == u'0')
                ++zb;
            qsizetype ea = za;
            while (ea < na && IsAsciiDigit(a[ea].unicode()))
                ++ea;
            qsizetype eb = zb;
            while (eb < nb && IsAsciiDigit(b[eb].unicode()))
                ++eb;
            const qsizetype lenA = ea - za;
            const qsizetype lenB = eb - zb;
            if (lenA != lenB)
                return lenA < lenB ? -1 : 1;
            for (qsizetype k = 0; k < lenA; ++k) {
                if (a[za + k] != b[zb + k])
                    return a[za + k] < b[zb + k] ? -1 : 1;
            }
            const qsizetype zerosA = za - i;
            const qsizetype zerosB = zb - j;
            if (zerosTie == 0 && zerosA != zerosB)
                zerosTie = zerosA < zerosB ? -1 : 1;
            i = ea;
            j = eb;
            continue;
        }
        const char16_t fa = Fold(ca);
        const char16_t fb = Fold(cb);
        if (fa != fb)
            return fa < fb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < na)
        return 1;
    if (j < nb)
        return -1;
    return 0;
}

// Appends to `key` a text whose plain UTF-16 order is the order of ComparePrimary: case
// folded, and every run of digits written as '0', its length without leading zeros, then
// those digits. The '0' keeps a number where its digits would sort among the other
// characters (no other character folds to '0'); the length makes the longer number the
// larger. Sorting on these keys costs one plain comparison of code units per step instead of
// walking both names with all the rules each time.
void AppendSortKey(QStringView name, std::vector<char16_t>& key) {
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = name[i].unicode();
        if (!IsAsciiDigit(c)) {
            key.push_back(Fold(c));
            ++i;
            continue;
        }
        while (i < n && name[i] == u'0')
            ++i;
        const qsizetype first = i;
        while (i < n && IsAsciiDigit(name[i].unicode()))
            ++i;
        key.push_back(u'0');
        key.push_back(char16_t(qMin<qsizetype>(i - first, 0xFFFF)));
        for (qsizetype k = first; k < i; ++k)
            key.push_back(name[k].unicode());
    }
}

} // namespace

int NaturalCompare(QStringView a, QStringView b) {
    int zerosTie = 0;
    if (const int primary = ComparePrimary(a, b, zerosTie))
        return primary;
    if (zerosTie)
        return zerosTie;
    return Sign(a.compare(b, Qt::CaseSensitive));
}

void SortNatural(QStringList& names) {
    if (names.size() < 2)
        return;
    // All keys live in one buffer; each entry also carries the first four key units packed
    // into a number, which settles most comparisons without touching the buffer.
    struct Entry {
        quint64 head;
        qsizetype offset;
        qsizetype length;
        qsizetype index;
    };
    const QStringList& source = names;
    std::vector<char16_t> keys;
    keys.reserve(size_t(source.size()) * 24);
    std::vector<Entry> entries;
    entries.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        const qsizetype offset = qsizetype(keys.size());
        AppendSortKey(source[i], keys);
        const qsizetype length = qsizetype(keys.size()) - offset;
        quint64 head = 0;
        for (qsizetype k = 0; k < 4; ++k)
            head = (head << 16) | (k < length ? keys[size_t(offset + k)] : 0u);
        entries.push_back({head, offset, length, i});
    }
    const char16_t* const base = keys.data();
    std::sort(entries.begin(), entries.end(), [&](const Entry& x, const Entry& y) {
        // A key shorter than four units is padded with zeros: where it differs from a
        // longer key, the longer one has a unit above zero there, so the order is right.
        if (x.head != y.head)
            return x.head < y.head;
        const QStringView keyX(base + x.offset, x.length);
        const QStringView keyY(base + y.offset, y.length);
        if (const int primary = keyX.compare(keyY))
            return primary < 0;
        // Equal keys: the names differ in case or leading zeros only, rare enough to settle
        // with the full comparison.
        return NaturalCompare(source[x.index], source[y.index]) < 0;
    });
    QStringList sorted;
    sorted.reserve(source.size());
    for (const Entry& entry : entries)
        sorted.append(source[entry.index]);
    names = std::move(sorted);
}
