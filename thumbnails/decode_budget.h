#pragma once

#include <QtGlobal>

// The memory all decodes and encodes of the process may hold at once, in estimated bytes
// (DecodeBytesEstimate): nine 12-megapixel photos with their copies of 2048 pixels, whose
// run on 15 cores then peaks at about 250 MB all told, against 660 MB with a picture on each
// core, and takes about as long.
inline constexpr qint64 kDecodeBudgetBytes = 288LL << 20;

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
