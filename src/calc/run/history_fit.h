#pragma once

#include <cstdint>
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

/// The days a record's fit samples, from the first to the last input day,
/// with every value still 0; no values when level 1 has no peak.
HistoryFit PlanHistoryFit(const RunRecord& record);

/// Computes values [begin, end) of a planned fit. It sets the calling
/// thread's x87 control word to the calculation's first: a thread that a
/// library started (Qt's pool, say) may run at double precision, as every
/// new thread does on 64-bit Windows, and would give a fit of noise. So any
/// thread may run a share of the fit, each share on its own range.
void FillHistoryFit(const RunRecord& record, HistoryFit& fit, int64_t begin, int64_t end);

}  // namespace torv
