#include "names/plain_ascii_keys.h"

#include <QString>

#include <algorithm>

namespace {

const UChar* Units(QStringView text) {
    static_assert(sizeof(UChar) == sizeof(char16_t));
    return reinterpret_cast<const UChar*>(text.utf16());
}

int32_t Length(QStringView text) {
    return int32_t(qMin<qsizetype>(text.size(), INT32_MAX));
}

// The longest run of digits the collator weighs as one number (longer runs it splits).
constexpr qsizetype kLongestNumber = 254;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

PlainAsciiKeys::PlainAsciiKeys(UCollator* collator) {
    if (!collator)
        return;
    const auto compare = [collator](QStringView a, QStringView b) {
        return ucol_strcoll(collator, Units(a), Length(a), Units(b), Length(b));
    };
    // The printable characters, digits apart, and two numbers standing for all numbers.
    std::vector<QString> texts;
    for (char16_t c = 0x20; c < 0x7F; ++c) {
        if (!IsDigit(c))
            texts.emplace_back(QChar(c));
    }
    const QString smallest = QStringLiteral("0");
    const QString largest(kLongestNumber, u'9');
    texts.push_back(smallest);
    std::stable_sort(texts.begin(), texts.end(), [&compare](const QString& a, const QString& b) {
        return compare(a, b) == UCOL_LESS;
    });
    // Capitals rank as their small letters.
    int rank = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        // No character may be ignored, or the weights would not be one per character.
        if (compare(QStringView(), texts[i]) != UCOL_LESS)
            return;
        if (i == 0 || compare(texts[i - 1], texts[i]) != UCOL_EQUAL)
            ++rank;
        if (rank > 0xFF)
            return;
        if (texts[i] == smallest)
            m_number = uint8_t(rank);
        else
            m_rank[texts[i][0].unicode()] = uint8_t(rank);
    }
    // Every number, however large, between the same two characters as the smallest, and
    // sharing its rank with no character.
    for (const QString& text : texts) {
        if (text == smallest)
            continue;
        const UCollationResult toSmallest = compare(text, smallest);
        if (toSmallest == UCOL_EQUAL || compare(text, largest) != toSmallest)
            return;
    }
    m_usable = true;
}

bool PlainAsciiKeys::Covers(QStringView name) const {
    qsizetype digits = 0;
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        if (IsDigit(unit)) {
            if (++digits > kLongestNumber)
                return false;
            continue;
        }
        digits = 0;
        if (unit >= 128 || m_rank[unit] == 0)
            return false;
    }
    return true;
}

void PlainAsciiKeys::Append(QStringView name, std::vector<uint8_t>& keys) const {
    const char16_t* at = name.utf16();
    const char16_t* const end = at + name.size();
    while (at != end) {
        if (!IsDigit(*at)) {
            keys.push_back(m_rank[*at++]);
            continue;
        }
        const char16_t* const runStart = at;
        while (at != end && IsDigit(*at))
            ++at;
        const char16_t* digits = runStart;
        while (digits + 1 != at && *digits == u'0')
            ++digits;
        keys.push_back(m_number);
        keys.push_back(uint8_t(at - digits));
        for (; digits != at; ++digits)
            keys.push_back(uint8_t(*digits));
    }
}
