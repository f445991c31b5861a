#include "names/natural_order.h"

#include "names/key_order.h"
#include "names/plain_ascii_keys.h"

#include <QString>

#include <unicode/ucol.h>

#include <algorithm>
#include <memory>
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

// The order of `names` (a list whose names read as `names[i]`): the places of its names,
// sorted. Every name's letters-only key is made once and the names are ordered by their keys
// (see OrderByKeys). Without ICU the names are compared by NaturalCompare alone.
template <typename Names> std::vector<qsizetype> NaturalOrder(const Names& names) {
    UCollator* const collator = LettersOnlyCollator();
    if (!collator || !PolishCollator())
        return OrderByKeys(names, [](QStringView, std::vector<uint8_t>&) {});
    // Plain ASCII names, as most folders of pictures hold, have their keys spelled from a
    // table; any other name sends the whole list through ICU.
    static const PlainAsciiKeys plainKeys(collator);
    const bool plain =
        plainKeys.Usable() && std::all_of(names.begin(), names.end(),
                                          [](QStringView name) { return plainKeys.Covers(name); });
    if (plain) {
        return OrderByKeys(names, [](QStringView name, std::vector<uint8_t>& bytes) {
            plainKeys.Append(name, bytes);
        });
    }
    return OrderByKeys(
        names,
        [collator](QStringView name, std::vector<uint8_t>& bytes) {
            AppendCollatorKey(collator, name, bytes);
        },
        32);
}

} // namespace

UCollator* LettersOnlyCollator() {
    return PolishCollator(Strength::LettersOnly);
}

void AppendCollatorKey(UCollator* collator, QStringView name, std::vector<uint8_t>& bytes) {
    const size_t offset = bytes.size();
    // Most keys fit in the room made ahead; a longer one is asked for again at its real size.
    bytes.resize(offset + 64);
    int32_t needed = ucol_getSortKey(collator, Units(name), Length(name), &bytes[offset], 64);
    if (needed > 64) {
        bytes.resize(offset + size_t(needed));
        needed = ucol_getSortKey(collator, Units(name), Length(name), &bytes[offset], needed);
    }
    bytes.resize(offset + (needed > 0 ? size_t(needed) - 1 : 0));
}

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
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype index : NaturalOrder(std::as_const(names)))
        sorted.append(std::move(names[index]));
    names = std::move(sorted);
}

void SortNatural(NameList& names) {
    if (names.size() < 2)
        return;
    const std::vector<qsizetype> order = NaturalOrder(names);
    NameList::Data& data = names.Own();
    std::vector<NameList::Place> places;
    places.reserve(order.size());
    for (const qsizetype index : order)
        places.push_back(data.places[size_t(index)]);
    data.places = std::move(places);
}
