/*
 * Explains a run that found no events. Either the end date is not after the last input event, or
 * no forecast maximum rose above the threshold; in that case the text names the highest maximum
 * found and its day.
 */
#include "form/empty_result.h"

#include <cmath>

#include "calc/base/run_limits.h"
#include "text/text_conversions.h"

namespace torv {

namespace {

std::string DayText(int32_t day, const RegionalSettings& settings) {
    // Adds kDayEpoch to turn the day index into the value DateTimeToText reads.
    return DateTimeToText(day + kDayEpoch, settings);
}

/// The maximum as a reader wants it, to two decimals, unless that would
/// round it up to the threshold it lies below.
std::string MaximumText(double maximum, double threshold, const RegionalSettings& settings) {
    // Examples: 3.14159 under threshold 5 shows 3.14; 4.996 under 4.99 rounds to 5, above it, and
    // shows 4.996; 0.001 rounds to 0 and also keeps its shortest digits.
    const double rounded = std::round(maximum * 100) / 100;
    if (std::isfinite(rounded) && rounded <= threshold && rounded != 0) {
        return NumberToText(rounded, settings);
    }
    return ShortestNumberText(maximum, settings);
}

}  // namespace

std::optional<std::string> EmptyResultText(const RunRecord& record,
                                           const RegionalSettings& settings) {
    if (!record.events.empty()) return std::nullopt;
    const auto last = record.FirstAndLastRows().second;
    if (last && record.endDay <= last->dayIndex) {
        return "Дата окончания прогноза не позже последнего события (" +
               DayText(last->dayIndex, settings) + "): прогнозировать нечего.";
    }
    const std::string threshold = NumberToText(record.threshold, settings);
    // The events are the window's strict local maxima on its inner days.
    const std::vector<double>& synthesis = record.windowSynthesis;
    std::size_t best = 0;
    // Index 0 and the last index are never candidates, so best == 0 means no maximum: for {1, 3,
    // 2, 5, 4}, best goes to 1, then to 3.
    for (std::size_t at = 1; at + 1 < synthesis.size(); ++at) {
        if (synthesis[at] > synthesis[at - 1] && synthesis[at] > synthesis[at + 1] &&
            (best == 0 || synthesis[at] > synthesis[best])) {
            best = at;
        }
    }
    if (best == 0) {
        return "Нет событий выше порога " + threshold + ": у прогноза до " +
               DayText(record.endDay, settings) +
               " нет ни одного максимума. Продлите прогноз, указав более позднюю дату окончания.";
    }
    // best indexes the window synthesis, so the maximum's day is windowStart plus best.
    return "Нет событий выше порога " + threshold + ": наибольший максимум прогноза " +
           MaximumText(synthesis[best], record.threshold, settings) + " (" +
           DayText(record.windowStart + static_cast<int32_t>(best), settings) +
           "). Уменьшите порог или откройте «События при пороге».";
}

}  // namespace torv
