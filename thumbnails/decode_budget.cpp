#include "thumbnails/decode_budget.h"

#include "thumbnails/large_blocks.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

struct Budget {
    Budget() { ReturnLargeBlocksToSystem(); }

    std::mutex mutex;
    std::condition_variable freed;
    qint64 held = 0;
};

Budget& TheBudget() {
    static Budget budget;
    return budget;
}

} // namespace

DecodeBudgetHold::DecodeBudgetHold(qint64 bytes)
    : m_bytes(std::clamp(bytes, qint64(0), kDecodeBudgetBytes)) {
    Budget& budget = TheBudget();
    std::unique_lock lock(budget.mutex);
    budget.freed.wait(
        lock, [&] { return budget.held == 0 || budget.held + m_bytes <= kDecodeBudgetBytes; });
    budget.held += m_bytes;
}

DecodeBudgetHold::~DecodeBudgetHold() {
    Budget& budget = TheBudget();
    {
        const std::lock_guard lock(budget.mutex);
        budget.held -= m_bytes;
    }
    budget.freed.notify_all();
}
