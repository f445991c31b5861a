#pragma once

#include "names/natural_order.h"

#include <QStringView>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The order of `names` (a list whose names read as `names[i]`) by sort keys: the places of its
// names, sorted. `appendKey(name, bytes)` appends each name's key to one buffer (without a
// closing zero, so a key that begins another compares lower), made once per name; the
// standard sort compares the keys byte by byte, and names whose keys are equal are put in
// order by NaturalCompare. A key maker that appends nothing leaves the order to NaturalCompare
// alone.
template <typename Names, typename AppendKey>
std::vector<qsizetype> OrderByKeys(const Names& names, AppendKey appendKey,
                                   size_t bytesPerName = 16) {
    struct SortKey {
        size_t offset;
        size_t length;
        qsizetype index;
    };
    std::vector<SortKey> keys(size_t(names.size()));
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(names.size()) * bytesPerName);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const size_t offset = bytes.size();
        appendKey(QStringView(names[i]), bytes);
        keys[size_t(i)] = {offset, bytes.size() - offset, i};
    }
    const uint8_t* const data = bytes.data();
    std::sort(keys.begin(), keys.end(), [&names, data](const SortKey& a, const SortKey& b) {
        const int byKey =
            std::memcmp(data + a.offset, data + b.offset, std::min(a.length, b.length));
        if (byKey != 0)
            return byKey < 0;
        if (a.length != b.length)
            return a.length < b.length;
        return NaturalCompare(names[a.index], names[b.index]) < 0;
    });
    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const SortKey& key : keys)
        order.push_back(key.index);
    return order;
}

// This thread's collator for the natural order's keys: Polish rules, letters and numbers
// alone (no accents, no case). Null when ICU cannot give one.
UCollator* LettersOnlyCollator();

// Appends the key `collator` makes of `name`, without ICU's closing zero.
void AppendCollatorKey(UCollator* collator, QStringView name, std::vector<uint8_t>& bytes);
