/*
 * Computes the history fit in parallel. PlanHistoryFit sizes the result, then blocks of kBlockDays
 * values are each handed to FillHistoryFit on the pool with their own half-open range. The cancel
 * flag is read once per block, so once it is set, blocks not yet started do nothing and those
 * already running finish.
 */
#include "chart/history_fit.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "qt/extended_concurrent.h"

namespace torv {

namespace {

/// Days one task of the pool computes between looks at the cancel flag.
constexpr int64_t kBlockDays = 2048;

}  // namespace

std::optional<HistoryFit> ComputeHistoryFit(const RunRecord& record,
                                            const std::atomic<bool>& cancel) {
    HistoryFit fit = PlanHistoryFit(record);
    const auto count = static_cast<int64_t>(fit.values.size());
    // Ceiling division: 5000 values give 3 blocks, the last covering 4096 to 5000; no values give
    // no blocks.
    std::vector<int64_t> blocks((count + kBlockDays - 1) / kBlockDays);
    std::iota(blocks.begin(), blocks.end(), int64_t{0});
    BlockingMapExtended(blocks, [&](int64_t block) {
        if (cancel.load(std::memory_order_relaxed)) return;
        FillHistoryFit(record, fit, block * kBlockDays, std::min(count, (block + 1) * kBlockDays));
    });
    // Skipped blocks leave the fit partly filled, so the flag is read again here and a partial fit
    // is never returned.
    if (cancel.load()) return std::nullopt;
    return fit;
}

}  // namespace torv
