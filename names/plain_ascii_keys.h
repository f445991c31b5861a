#pragma once

#include <QStringView>

#include <unicode/ucol.h>

#include <cstdint>
#include <vector>

// The letters-only sort keys of plain ASCII names (most folders of pictures hold nothing
// else), spelled from a table of ranks read once from the collator instead of asked of ICU
// name by name, several times quicker. The collator gives a plain ASCII name's letters-only
// key as one weight per character and one per run of digits, with no contraction or
// expansion reaching across them, so such keys order names as ICU's own keys do. The table is
// not usable when the collator does not behave that way (then every key comes from ICU).
class PlainAsciiKeys {
public:
    // `collator` compares letters and numbers only (numeric, primary strength).
    explicit PlainAsciiKeys(UCollator* collator);

    bool Usable() const { return m_usable; }
    // Whether `name`'s key can be spelled: plain printable ASCII, and no run of digits longer
    // than the collator weighs as one number.
    bool Covers(QStringView name) const;
    // Appends `name`'s key to `keys`: a rank for each character and, for each run of digits,
    // the numbers' rank, how many digits it has without its leading zeros (one for zero) and
    // those digits, so a longer number is a larger one. No byte is zero, as in ICU's keys.
    void Append(QStringView name, std::vector<uint8_t>& keys) const;

private:
    uint8_t m_rank[128] = {};
    uint8_t m_number = 0;
    bool m_usable = false;
};
