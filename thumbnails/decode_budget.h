#pragma once

#include <QtGlobal>

// The memory all decodes and encodes of the process may hold at once, in estimated bytes
// (DecodeBytesEstimate). Cores alone would let a machine of many run that many 12-megapixel
// pictures side by side, hundreds of megabytes, where a few at a time keep it as busy.
inline constexpr qint64 kDecodeBudgetBytes = 240LL << 20;

// Holds `bytes` of the budget while it lives, waiting until they are free. One hold larger
// than the whole budget is let through alone, so that no picture waits for ever.
class DecodeBudgetHold {
public:
    explicit DecodeBudgetHold(qint64 bytes);
    ~DecodeBudgetHold();
    DecodeBudgetHold(const DecodeBudgetHold&) = delete;
    DecodeBudgetHold& operator=(const DecodeBudgetHold&) = delete;

private:
    qint64 m_bytes;
};
