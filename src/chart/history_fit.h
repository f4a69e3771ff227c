#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "calc/run/run_record.h"

namespace torv {

/// The level-1 synthesis over the history, to show how the model fits the
/// rows it was given: values[i] is LevelSynthesis(record, 1, firstDay + i *
/// step), NaN where the value leaves the double range.
struct HistoryFit {
    int32_t firstDay = 0;
    int32_t step = 1;
    std::vector<double> values;
};

/// Days a fit samples at most: a history longer than this is sampled every
/// few days, which a chart cannot tell apart.
inline constexpr int32_t kHistoryFitMaxDays = 200000;

/// The fit from the first to the last input day, spread over Qt's global
/// thread pool. Empty when level 1 has no peak; nullopt when `cancel` was set
/// before it finished. The record is read only, so it may be shared.
std::optional<HistoryFit> ComputeHistoryFit(const RunRecord& record,
                                            const std::atomic<bool>& cancel);

}  // namespace torv
