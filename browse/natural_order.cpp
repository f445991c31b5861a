#include "browse/natural_order.h"

#include <QString>

#include <unicode/ucol.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

enum class Strength { Full, LettersOnly };

// Collators per thread (an ICU collator is not to be shared between threads while it works),
// made on first use: Polish rules whatever the system locale says, since the program speaks
// Polish; digits compared as numbers; capitals before small letters where nothing else
// differs. The letters-only one compares base letters and numbers alone (no accents, no
// case): its sort keys are shorter and quicker to make, and the few names they cannot tell
// apart go on to the full one. Null when ICU cannot give one, and then names fall back to
// their code units.
UCollator* PolishCollator(Strength strength = Strength::Full) {
    const auto make = [](UCollationStrength level) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UCollator, CollatorCloser> made(ucol_open("pl_PL", &status));
        if (U_FAILURE(status))
            return std::unique_ptr<UCollator, CollatorCloser>();
        ucol_setAttribute(made.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        ucol_setAttribute(made.get(), UCOL_CASE_FIRST, UCOL_UPPER_FIRST, &status);
        ucol_setAttribute(made.get(), UCOL_STRENGTH, level, &status);
        if (U_FAILURE(status))
            return std::unique_ptr<UCollator, CollatorCloser>();
        return made;
    };
    if (strength == Strength::LettersOnly) {
        thread_local const std::unique_ptr<UCollator, CollatorCloser> primary = make(UCOL_PRIMARY);
        return primary.get();
    }
    thread_local const std::unique_ptr<UCollator, CollatorCloser> full = make(UCOL_TERTIARY);
    return full.get();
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

// Appends the collation's sort key of `name` to `keys` as two length bytes (big-endian) and
// the key's bytes without ICU's closing zero. False, with nothing appended, for a key of
// 65536 bytes or more, which no file name comes near.
bool AppendSortKey(UCollator* collator, QStringView name, std::vector<uint8_t>& keys) {
    // Most keys fit in the stack buffer; a longer one is asked for again at its real size.
    uint8_t buffer[512];
    int32_t needed = ucol_getSortKey(collator, Units(name), Length(name), buffer, sizeof buffer);
    const uint8_t* key = buffer;
    std::vector<uint8_t> large;
    if (needed > int32_t(sizeof buffer)) {
        large.resize(size_t(needed));
        needed = ucol_getSortKey(collator, Units(name), Length(name), large.data(), needed);
        key = large.data();
    }
    // The key ends with one zero byte that no key holds anywhere else; leaving it out makes a
    // key that is a prefix of another compare lower, as it should.
    const int32_t length = needed > 0 ? needed - 1 : 0;
    if (length > 0xFFFF)
        return false;
    keys.push_back(uint8_t(length >> 8));
    keys.push_back(uint8_t(length & 0xFF));
    keys.insert(keys.end(), key, key + length);
    return true;
}

// From this many names on, two threads make the sort keys.
constexpr qsizetype kParallelKeysFrom = 20000;

bool IsPlainAscii(QChar c) {
    return c.unicode() >= 0x20 && c.unicode() < 0x7F;
}

// The length of the text every name begins with, cut back to a place where the collation of
// what follows does not depend on it: between two plain ASCII characters (no contraction,
// accent or context of the Polish rules reaches across such a place) and not after a digit (a
// number could go on). Names that share such a beginning compare as what follows it does, so
// the keys of a folder of "scan_2024-05-17_..." files are made from the differing rest only.
qsizetype SharedPrefixLength(const QStringList& names) {
    const QString& first = names.front();
    qsizetype length = 0;
    while (length < first.size() && IsPlainAscii(first[length]))
        ++length;
    for (const QString& name : names) {
        qsizetype same = 0;
        const qsizetype limit = qMin(length, name.size());
        while (same < limit && name[same] == first[same])
            ++same;
        length = same;
        if (length == 0)
            return 0;
    }
    const auto safe = [&names, &first](qsizetype at) {
        if (first[at - 1].isDigit())
            return false;
        for (const QString& name : names) {
            if (name.size() > at && !IsPlainAscii(name[at]))
                return false;
        }
        return true;
    };
    while (length > 0 && !safe(length))
        --length;
    return length;
}

// Sixteen bytes, so a hundred thousand of them touch as little fresh memory as they can.
struct SortEntry {
    quint64 chunk;  // eight key bytes from the depth being sorted, big-endian, zero-padded
    quint32 offset; // of the key's length bytes in its buffer
    quint32 index;  // the name's place in the list; names from `half` on have their keys in
                    // the second buffer
};

// The sort keys of a list's names, in two buffers (the halves made on two threads).
struct SortKeys {
    const uint8_t* first;
    const uint8_t* second;
    quint32 half;

    const uint8_t* Of(const SortEntry& entry) const {
        return (entry.index < half ? first : second) + entry.offset;
    }
};

// Sorts the entries by their keys, eight bytes at a time: all entries by their first eight
// bytes, then each run that shares them by the next eight, and so on (the ranges still to do
// wait on a list, not the stack, however long a key). A comparison is one
// integer comparison inside the entry array, and a key's bytes are fetched once per depth
// rather than once per comparison, so names sharing a long prefix ("IMG_", "scan") cost a few
// more passes instead of a walk through both keys in every comparison. Keys hold no zero byte,
// so the zero padding puts a key before every longer key it begins, and only keys that have
// ended give eight zero bytes.
void SortByKeys(std::vector<SortEntry>& entries, const SortKeys& keys, const QStringList& names) {
    struct Range {
        size_t begin;
        size_t end;
        qsizetype depth;
    };
    std::vector<Range> pending{{0, entries.size(), 0}};
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        const auto first = entries.begin() + qsizetype(range.begin);
        const auto last = entries.begin() + qsizetype(range.end);
        for (auto it = first; it != last; ++it) {
            const uint8_t* const stored = keys.Of(*it);
            const qsizetype length = (qsizetype(stored[0]) << 8) | stored[1];
            const uint8_t* const key = stored + 2;
            quint64 chunk = 0;
            for (qsizetype k = range.depth; k < range.depth + 8; ++k)
                chunk = (chunk << 8) | (k < length ? key[k] : 0u);
            it->chunk = chunk;
        }
        std::sort(first, last,
                  [](const SortEntry& x, const SortEntry& y) { return x.chunk < y.chunk; });
        for (auto run = first; run != last;) {
            auto end = run + 1;
            while (end != last && end->chunk == run->chunk)
                ++end;
            if (end - run > 1 && run->chunk == 0) {
                // Keys that all ended before this depth, having shared every byte: names with
                // the same letters and numbers, which the full comparison puts in order.
                std::sort(run, end, [&names](const SortEntry& x, const SortEntry& y) {
                    return NaturalCompare(names[x.index], names[y.index]) < 0;
                });
            } else if (end - run > 1) {
                pending.push_back({size_t(run - entries.begin()), size_t(end - entries.begin()),
                                   range.depth + 8});
            }
            run = end;
        }
    }
}

// Moves every name to its place, entries[k].index being the name that goes to place k: along
// the cycles of that arrangement, within the list itself, so no second list of a hundred
// thousand names is made and filled.
void PutInPlace(QStringList& names, std::vector<SortEntry>& entries) {
    QString* const slots = names.data();
    for (size_t start = 0; start < entries.size(); ++start) {
        if (entries[start].index == start)
            continue;
        QString held = std::move(slots[start]);
        size_t at = start;
        for (;;) {
            const size_t from = entries[at].index;
            entries[at].index = quint32(at); // done
            if (from == start) {
                slots[at] = std::move(held);
                break;
            }
            slots[at] = std::move(slots[from]);
            at = from;
        }
    }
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
    UCollator* const collator = PolishCollator(Strength::LettersOnly);
    const auto sortByComparing = [&names] {
        std::sort(names.begin(), names.end(),
                  [](const QString& x, const QString& y) { return NaturalCompare(x, y) < 0; });
    };
    // Without ICU names compare by their code units; a list too long for an entry's index
    // is sorted by comparing too.
    if (!collator || !PolishCollator() ||
        names.size() > qsizetype(std::numeric_limits<quint32>::max())) {
        sortByComparing();
        return;
    }
    // Every name's sort key is made once, and the sort compares keys, not names. The key of
    // what follows the shared beginning orders the names as the key of the whole name would,
    // for a fraction of the work.
    const QStringList& source = names;
    const qsizetype shared = SharedPrefixLength(source);
    std::vector<SortEntry> entries(size_t(source.size()));
    // False when a key does not fit an entry.
    const auto makeKeys = [&](UCollator* keyCollator, qsizetype begin, qsizetype end,
                              std::vector<uint8_t>& keys) {
        keys.reserve(size_t(end - begin) * 64);
        for (qsizetype i = begin; i < end; ++i) {
            const size_t offset = keys.size();
            if (offset > std::numeric_limits<quint32>::max() ||
                !AppendSortKey(keyCollator, QStringView(source[i]).sliced(shared), keys))
                return false;
            entries[size_t(i)] = {0, quint32(offset), quint32(i)};
        }
        return true;
    };
    // Making the keys is most of the work; a large folder shares it with a second thread,
    // which uses a collator of its own.
    std::vector<uint8_t> keys;
    const qsizetype half = source.size() >= kParallelKeysFrom ? source.size() / 2 : source.size();
    std::vector<uint8_t> secondKeys;
    bool secondFits = true;
    std::thread second;
    if (half < source.size()) {
        second = std::thread([&] {
            // A thread without a collator of its own leaves the sort to the comparisons.
            UCollator* const own = PolishCollator(Strength::LettersOnly);
            secondFits = own && makeKeys(own, half, source.size(), secondKeys);
        });
    }
    const bool fits = makeKeys(collator, 0, half, keys);
    if (second.joinable())
        second.join();
    if (!fits || !secondFits) {
        sortByComparing();
        return;
    }
    SortByKeys(entries, {keys.data(), secondKeys.data(), quint32(half)}, source);
    PutInPlace(names, entries);
}

NaturalOrderWarmUp::NaturalOrderWarmUp() {
    try {
        m_thread = std::thread([] {
            PolishCollator(Strength::LettersOnly);
            PolishCollator();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the rules load at the first comparison, as they would anyway.
    }
}

NaturalOrderWarmUp::~NaturalOrderWarmUp() {
    if (m_thread.joinable())
        m_thread.join();
}
