#include "browse/natural_order.h"

#include <QString>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

// One collator per thread (an ICU collator is not to be shared between threads while it
// works), made on first use: Polish rules whatever the system locale says, since the program
// speaks Polish; digits compared as numbers; capitals before small letters where nothing else
// differs. Null when ICU cannot give one, and then names fall back to their code units.
UCollator* PolishCollator() {
    thread_local const std::unique_ptr<UCollator, CollatorCloser> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UCollator, CollatorCloser> made(ucol_open("pl_PL", &status));
        if (U_FAILURE(status))
            return std::unique_ptr<UCollator, CollatorCloser>();
        ucol_setAttribute(made.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        ucol_setAttribute(made.get(), UCOL_CASE_FIRST, UCOL_UPPER_FIRST, &status);
        if (U_FAILURE(status))
            return std::unique_ptr<UCollator, CollatorCloser>();
        return made;
    }();
    return collator.get();
}

const UChar* Units(QStringView text) {
    static_assert(sizeof(UChar) == sizeof(char16_t));
    return reinterpret_cast<const UChar*>(text.utf16());
}

int32_t Length(QStringView text) {
    return int32_t(qMin<qsizetype>(text.size(), INT32_MAX));
}

// Names the collation holds equal (leading zeros, a decomposed accent against a composed one,
// characters it ignores) still need one fixed order: the shorter name first, then the plain
// code units. So only equal text compares equal and every sort agrees.
int TieBreak(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int units = a.compare(b, Qt::CaseSensitive);
    return (units > 0) - (units < 0);
}

// Appends the collation's sort key of `name` to `keys` (the bytes, without ICU's closing zero)
// and returns its length.
qsizetype AppendSortKey(UCollator* collator, QStringView name, std::vector<uint8_t>& keys) {
    const size_t offset = keys.size();
    // Most keys fit in this guess; a longer one is asked for again at its real size.
    int32_t room = Length(name) * 4 + 16;
    keys.resize(offset + size_t(room));
    int32_t needed =
        ucol_getSortKey(collator, Units(name), Length(name), keys.data() + offset, room);
    if (needed > room) {
        room = needed;
        keys.resize(offset + size_t(room));
        needed = ucol_getSortKey(collator, Units(name), Length(name), keys.data() + offset, room);
    }
    // The key ends with one zero byte that no key holds anywhere else; leaving it out makes a
    // key that is a prefix of another compare lower, as it should.
    const qsizetype length = needed > 0 ? needed - 1 : 0;
    keys.resize(offset + size_t(length));
    return length;
}

} // namespace

int NaturalCompare(QStringView a, QStringView b) {
    if (UCollator* collator = PolishCollator()) {
        switch (ucol_strcoll(collator, Units(a), Length(a), Units(b), Length(b))) {
        case UCOL_LESS:
            return -1;
        case UCOL_GREATER:
            return 1;
        case UCOL_EQUAL:
            break;
        }
    }
    return TieBreak(a, b);
}

void SortNatural(QStringList& names) {
    if (names.size() < 2)
        return;
    UCollator* const collator = PolishCollator();
    if (!collator) {
        std::sort(names.begin(), names.end(),
                  [](const QString& x, const QString& y) { return TieBreak(x, y) < 0; });
        return;
    }
    // Every name's sort key is made once, all in one buffer, so a comparison is a plain byte
    // comparison instead of a walk through both names with all the rules. The first eight key
    // bytes ride in the entry as a number and settle most comparisons without the buffer;
    // names sharing a long prefix go on to a memcmp that starts after those eight bytes.
    struct Entry {
        quint64 head;
        qsizetype offset;
        qsizetype length;
        qsizetype index;
    };
    const QStringList& source = names;
    std::vector<uint8_t> keys;
    keys.reserve(size_t(source.size()) * 48);
    std::vector<Entry> entries;
    entries.reserve(size_t(source.size()));
    for (qsizetype i = 0; i < source.size(); ++i) {
        const qsizetype offset = qsizetype(keys.size());
        const qsizetype length = AppendSortKey(collator, source[i], keys);
        entries.push_back({0, offset, length, i});
    }
    const uint8_t* const base = keys.data();
    for (Entry& entry : entries) {
        // Zero-padded: a key shorter than eight bytes has no zero byte of its own, so where
        // it differs from a longer key the padding compares lower, as the shorter key should.
        quint64 head = 0;
        for (qsizetype k = 0; k < 8; ++k)
            head = (head << 8) | (k < entry.length ? base[entry.offset + k] : 0u);
        entry.head = head;
    }
    std::sort(entries.begin(), entries.end(), [&](const Entry& x, const Entry& y) {
        if (x.head != y.head)
            return x.head < y.head;
        if (x.length > 8 && y.length > 8) {
            const qsizetype common = qMin(x.length, y.length) - 8;
            if (const int bytes =
                    std::memcmp(base + x.offset + 8, base + y.offset + 8, size_t(common)))
                return bytes < 0;
        }
        if (x.length != y.length)
            return x.length < y.length;
        return TieBreak(source[x.index], source[y.index]) < 0;
    });
    QStringList sorted;
    sorted.reserve(source.size());
    for (const Entry& entry : entries)
        sorted.append(source[entry.index]);
    names = std::move(sorted);
}
