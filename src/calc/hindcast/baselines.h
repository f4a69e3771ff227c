#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace torv {

// The simple forecasters a check sets beside torv's, so that a score says
// whether torv found more than the dates' own regularity. Each takes the
// days of an origin's training events and gives alarm days; the check scores
// them on the same periods, with the same tolerance and alarm width, as
// torv's forecast (the third, random alarms, is the chance level itself).

/// The dominant period of event days, in days: the strongest peak of their
/// periodogram |Σ exp(2πi f t)|² over periods from 2 days to half their
/// span, refined around the peak. A harmonic of a regular series is as
/// strong as its fundamental, so peaks within 5% of the strongest count as
/// equal and the longest period of them wins. None for fewer than three
/// distinct days.
std::optional<double> DominantPeriod(const std::vector<int32_t>& days);

/// «Повтор периода»: the last training event's day plus every multiple of
/// the dominant period, rounded to days, from `first` to `last`.
std::vector<int32_t> RepeatPeriodAlarms(const std::vector<int32_t>& trainingDays, int32_t first,
                                        int32_t last);

/// «Средняя частота»: the last training event's day plus every multiple of
/// the training rows' mean interval (their span over their number less
/// one), rounded to days, from `first` to `last`.
std::vector<int32_t> MeanRateAlarms(const std::vector<int32_t>& trainingDays, int32_t first,
                                    int32_t last);

}  // namespace torv
