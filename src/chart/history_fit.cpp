#include "chart/history_fit.h"

#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <limits>
#include <numeric>

#include "calc/base/errors.h"

namespace torv {

namespace {

/// Days one task of the pool computes between looks at the cancel flag.
constexpr int64_t kBlockDays = 2048;

}  // namespace

std::optional<HistoryFit> ComputeHistoryFit(const RunRecord& record,
                                            const std::atomic<bool>& cancel) {
    HistoryFit fit;
    const auto [first, last] = record.FirstAndLastRows();
    if (!first || record.Level(1).peakBins.empty()) return fit;
    const int64_t span = int64_t{last->dayIndex} - first->dayIndex;
    fit.firstDay = first->dayIndex;
    fit.step = static_cast<int32_t>(
        std::max<int64_t>(1, (span + kHistoryFitMaxDays - 1) / kHistoryFitMaxDays));
    const int64_t count = span / fit.step + 1;
    fit.values.assign(static_cast<std::size_t>(count), 0.0);

    std::vector<int64_t> blocks((count + kBlockDays - 1) / kBlockDays);
    std::iota(blocks.begin(), blocks.end(), int64_t{0});
    QtConcurrent::blockingMap(blocks, [&](int64_t block) {
        if (cancel.load(std::memory_order_relaxed)) return;
        const int64_t end = std::min(count, (block + 1) * kBlockDays);
        for (int64_t i = block * kBlockDays; i < end; ++i) {
            const auto day = static_cast<int32_t>(fit.firstDay + i * fit.step);
            double value;
            try {
                value = LevelSynthesis(record, 1, day);
            } catch (const Error&) {
                value = std::numeric_limits<double>::quiet_NaN();
            }
            fit.values[static_cast<std::size_t>(i)] = value;
        }
    });
    if (cancel.load()) return std::nullopt;
    return fit;
}

}  // namespace torv
