#include "names/natural_order.h"

#include "names/raw_buffer.h"

#include <QString>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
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
bool AppendSortKey(UCollator* collator, QStringView name, RawBuffer<uint8_t>& keys) {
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
    keys.PushBack(uint8_t(length >> 8));
    keys.PushBack(uint8_t(length & 0xFF));
    keys.Append(key, size_t(length));
    return true;
}

// The letters-only order of plain ASCII, read from the collator once: a rank for each printable
// character that is not a digit (capitals rank as their small letters), and the rank of every
// number, which all fall between the same two characters. Those rules compose: the collator
// gives a plain ASCII name's letters-only key as one weight per character and one per run of
// digits, with no contraction or expansion reaching across them, so a name's key can be
// spelled from the table without asking ICU for it, several times quicker. Not usable when the
// collator does not behave that way (then every name's key comes from ICU).
struct PlainAsciiRanks {
    uint8_t rank[128] = {};
    uint8_t number = 0;
    bool usable = false;
};

PlainAsciiRanks ReadPlainAsciiRanks(UCollator* collator) {
    PlainAsciiRanks ranks;
    const auto compare = [collator](QStringView a, QStringView b) {
        return ucol_strcoll(collator, Units(a), Length(a), Units(b), Length(b));
    };
    // The printable characters, digits apart, and two numbers standing for all numbers.
    std::vector<QString> texts;
    for (char16_t c = 0x20; c < 0x7F; ++c) {
        if (c < u'0' || c > u'9')
            texts.emplace_back(QChar(c));
    }
    const QString smallest = QStringLiteral("0");
    const QString largest(254, u'9');
    texts.push_back(smallest);
    std::stable_sort(texts.begin(), texts.end(), [&compare](const QString& a, const QString& b) {
        return compare(a, b) == UCOL_LESS;
    });
    int rank = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        // No character may be ignored, or the weights would not be one per character.
        if (compare(QStringView(), texts[i]) != UCOL_LESS)
            return ranks;
        if (i == 0 || compare(texts[i - 1], texts[i]) != UCOL_EQUAL)
            ++rank;
        if (rank > 0xFF)
            return ranks;
        if (texts[i] == smallest)
            ranks.number = uint8_t(rank);
        else
            ranks.rank[texts[i][0].unicode()] = uint8_t(rank);
    }
    // Every number, however large, between the same two characters as the smallest, and
    // sharing its rank with no character.
    for (const QString& text : texts) {
        if (text == smallest)
            continue;
        const UCollationResult toSmallest = compare(text, smallest);
        if (toSmallest == UCOL_EQUAL || compare(text, largest) != toSmallest)
            return ranks;
    }
    ranks.usable = true;
    return ranks;
}

// The longest run of digits the collator weighs as one number (longer runs it splits).
constexpr qsizetype kLongestNumber = 254;

// Whether a name's letters-only key can be spelled from the ranks: plain ASCII, and no run of
// digits longer than the collator weighs as one number.
bool HasPlainAsciiKey(const PlainAsciiRanks& ranks, QStringView name) {
    qsizetype digits = 0;
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        if (unit >= u'0' && unit <= u'9') {
            if (++digits > kLongestNumber)
                return false;
            continue;
        }
        digits = 0;
        if (unit >= 128 || ranks.rank[unit] == 0)
            return false;
    }
    return true;
}

// Eight bytes of a plain ASCII name's letters-only key, from byte `depth` on, big-endian and
// padded with zeros: the key a rank for each character, and for each run of digits the
// numbers' rank, how many digits it has without its leading zeros (one for zero) and those
// digits, so a longer number is a larger one. No byte is zero, as in ICU's keys. The key is
// spelled as it is needed, never stored: a hundred thousand keys would be megabytes of fresh
// memory, and the sort seldom needs more than their first eight bytes.
quint64 PlainAsciiKeyChunk(const PlainAsciiRanks& ranks, QStringView name, qsizetype depth) {
    quint64 chunk = 0;
    int taken = 0;
    qsizetype skip = depth;
    const auto put = [&](uint8_t byte) {
        if (skip > 0) {
            --skip;
        } else if (taken < 8) {
            chunk = (chunk << 8) | byte;
            ++taken;
        }
    };
    const QChar* at = name.begin();
    const QChar* const end = name.end();
    while (at != end && taken < 8) {
        const char16_t c = at->unicode();
        if (c >= u'0' && c <= u'9') {
            const QChar* const runStart = at;
            while (at != end && at->unicode() >= u'0' && at->unicode() <= u'9')
                ++at;
            const QChar* digits = runStart;
            while (digits + 1 != at && digits->unicode() == u'0')
                ++digits;
            put(ranks.number);
            put(uint8_t(at - digits));
            for (; digits != at && taken < 8; ++digits)
                put(uint8_t(digits->unicode()));
            continue;
        }
        put(ranks.rank[c]);
        ++at;
    }
    return taken == 0 ? 0 : chunk << (8 * (8 - taken));
}

// From this many names on, two threads make the sort keys.
constexpr qsizetype kParallelKeysFrom = 20000;

bool IsPrintableAscii(QChar c) {
    return c.unicode() >= 0x20 && c.unicode() < 0x7F;
}

// The length of the text every name begins with, cut back to a place where the collation of
// what follows does not depend on it: between two plain ASCII characters (no contraction,
// accent or context of the Polish rules reaches across such a place) and not after a digit (a
// number could go on). Names that share such a beginning compare as what follows it does, so
// the keys of a folder of "scan_2024-05-17_..." files are made from the differing rest only.
template <typename Names> qsizetype SharedPrefixLength(const Names& names) {
    const QStringView first = names[0];
    qsizetype length = 0;
    while (length < first.size() && IsPrintableAscii(first[length]))
        ++length;
    for (const QStringView name : names) {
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
        for (const QStringView name : names) {
            if (name.size() > at && !IsPrintableAscii(name[at]))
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

// The sort keys of a list's names, made by ICU, in two buffers (the halves made on two
// threads).
struct StoredKeys {
    const uint8_t* first;
    const uint8_t* second;
    quint32 half;

    quint64 Chunk(const SortEntry& entry, qsizetype depth) const {
        const uint8_t* const stored = (entry.index < half ? first : second) + entry.offset;
        const qsizetype length = (qsizetype(stored[0]) << 8) | stored[1];
        const uint8_t* const key = stored + 2;
        quint64 chunk = 0;
        for (qsizetype k = depth; k < depth + 8; ++k)
            chunk = (chunk << 8) | (k < length ? key[k] : 0u);
        return chunk;
    }
};

// The keys of plain ASCII names, spelled from the names as they are needed.
template <typename Names> struct PlainAsciiKeys {
    const PlainAsciiRanks& ranks;
    const Names& names;
    qsizetype shared;

    quint64 Chunk(const SortEntry& entry, qsizetype depth) const {
        return PlainAsciiKeyChunk(ranks, QStringView(names[entry.index]).sliced(shared), depth);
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
template <typename Keys, typename Names>
void SortByKeys(std::vector<SortEntry>& entries, const Keys& keys, const Names& names) {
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
        for (auto it = first; it != last; ++it)
            it->chunk = keys.Chunk(*it, range.depth);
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

// Moves every name to its place, entries[k].index being the name that goes to place k, within
// the list itself, so no second list of a hundred thousand names is made and filled. Slots of
// eight bytes or less that copy as plain bytes (the places of a NameList) go by way of the
// entries' chunks, which the sort no longer needs: two passes in order, each with one read out
// of order. Other slots (QString) move along the cycles of the arrangement.
template <typename Slot> void PutInPlace(Slot* slots, std::vector<SortEntry>& entries) {
    if constexpr (std::is_trivially_copyable_v<Slot> && sizeof(Slot) <= sizeof(quint64)) {
        for (SortEntry& entry : entries)
            std::memcpy(&entry.chunk, &slots[entry.index], sizeof(Slot));
        for (size_t k = 0; k < entries.size(); ++k)
            std::memcpy(&slots[k], &entries[k].chunk, sizeof(Slot));
        return;
    }
    for (size_t start = 0; start < entries.size(); ++start) {
        if (entries[start].index == start)
            continue;
        Slot held = std::move(slots[start]);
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

// Sorts `source`, a list whose names read as `source[i]`, by moving the elements of `slots`
// (one for each name, in the same order) to their places. `sortByComparing` sorts them
// by NaturalCompare, where no sort key can be had.
template <typename Names, typename Slot, typename SortByComparing>
void SortBySortKeys(const Names& source, Slot* slots, const SortByComparing& sortByComparing) {
    if (source.size() < 2)
        return;
    UCollator* const collator = PolishCollator(Strength::LettersOnly);
    // Without ICU names compare by their code units; a list too long for an entry's index
    // is sorted by comparing too.
    if (!collator || !PolishCollator() ||
        source.size() > qsizetype(std::numeric_limits<quint32>::max())) {
        sortByComparing();
        return;
    }
    // Every name's sort key is made once, and the sort compares keys, not names. The key of
    // what follows the shared beginning orders the names as the key of the whole name would,
    // for a fraction of the work.
    const qsizetype shared = SharedPrefixLength(source);
    std::vector<SortEntry> entries(size_t(source.size()));
    // False when a key does not fit an entry.
    const auto makeKeys = [&](UCollator* keyCollator, qsizetype begin, qsizetype end,
                              RawBuffer<uint8_t>& keys) {
        keys.Reserve(size_t(end - begin) * 64);
        for (qsizetype i = begin; i < end; ++i) {
            const size_t offset = keys.size();
            if (offset > std::numeric_limits<quint32>::max() ||
                !AppendSortKey(keyCollator, QStringView(source[i]).sliced(shared), keys))
                return false;
            entries[size_t(i)] = {0, quint32(offset), quint32(i)};
        }
        return true;
    };
    // Plain ASCII names, as most folders of pictures hold, get their keys from the table.
    static const PlainAsciiRanks plainRanks = ReadPlainAsciiRanks(collator);
    if (plainRanks.usable && std::all_of(source.begin(), source.end(), [shared](QStringView name) {
            return HasPlainAsciiKey(plainRanks, name.sliced(shared));
        })) {
        for (qsizetype i = 0; i < source.size(); ++i)
            entries[size_t(i)] = {0, 0, quint32(i)};
        SortByKeys(entries, PlainAsciiKeys<Names>{plainRanks, source, shared}, source);
        PutInPlace(slots, entries);
        return;
    }
    RawBuffer<uint8_t> keys;
    // Otherwise ICU makes the keys, most of the work; a large folder shares it with a second
    // thread, which uses a collator of its own.
    const qsizetype half = source.size() >= kParallelKeysFrom ? source.size() / 2 : source.size();
    RawBuffer<uint8_t> secondKeys;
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
    SortByKeys(entries, StoredKeys{keys.data(), secondKeys.data(), quint32(half)}, source);
    PutInPlace(slots, entries);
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
    SortBySortKeys(std::as_const(names), names.data(), [&names] {
        std::sort(names.begin(), names.end(),
                  [](const QString& x, const QString& y) { return NaturalCompare(x, y) < 0; });
    });
}

void SortNatural(NameList& names) {
    if (names.size() < 2)
        return;
    NameList::Data& data = names.Own();
    const auto view = [&data](NameList::Place place) {
        return QStringView(data.text.data() + place.offset, qsizetype(place.size));
    };
    SortBySortKeys(std::as_const(names), data.places.data(), [&data, &view] {
        std::sort(data.places.begin(), data.places.end(),
                  [&view](NameList::Place x, NameList::Place y) {
                      return NaturalCompare(view(x), view(y)) < 0;
                  });
    });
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
