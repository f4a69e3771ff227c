/*
 * Samples the level-1 synthesis across the input history. PlanHistoryFit sets the sample grid
 * once, from the earliest and latest row days. FillHistoryFit then computes any subrange of that
 * grid, so callers can split it among threads.
 */
#include "calc/run/history_fit.h"

#include <algorithm>
#include <limits>

#include "calc/base/errors.h"
#include "calc/base/x87_control.h"

namespace torv {

HistoryFit PlanHistoryFit(const RunRecord& record) {
    HistoryFit fit;
    const auto [first, last] = record.FirstAndLastRows();
    // Without rows or without level-1 peaks the fit keeps no values, and filling it does nothing.
    if (!first || record.Level(1).peakBins.empty()) return fit;
    const int64_t span = int64_t{last->dayIndex} - first->dayIndex;
    fit.firstDay = first->dayIndex;
    // The step is the span divided by kHistoryFitMaxDays, rounded up and never below 1. For
    // example, a span of 450000 gives step 3 and 150001 values; a span of 0 gives step 1 and one
    // value.
    fit.step = static_cast<int32_t>(
        std::max<int64_t>(1, (span + kHistoryFitMaxDays - 1) / kHistoryFitMaxDays));
    fit.values.assign(static_cast<std::size_t>(span / fit.step + 1), 0.0);
    return fit;
}

void FillHistoryFit(const RunRecord& record, HistoryFit& fit, int64_t begin, int64_t end) {
    UseCalculationControlWord();
    for (int64_t i = begin; i < end; ++i) {
        const auto day = static_cast<int32_t>(fit.firstDay + i * fit.step);
        double value;
        try {
            value = LevelSynthesis(record, 1, day);
        } catch (const Error&) {
            value = std::numeric_limits<double>::quiet_NaN();
        }
        fit.values[static_cast<std::size_t>(i)] = value;
    }
}

}  // namespace torv
