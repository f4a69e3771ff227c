#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace torv {

// The scores of alarm-based predictions: forecast events are alarms of ±T
// days, actual events are hit when an alarm covers them. Days are day
// indices, as runs count them.

/// A forecast event: its day and its total.
struct ForecastEvent {
    int32_t day = 0;
    double total = 0;
};

/// An actual event: its day and its value.
struct ActualEvent {
    int32_t day = 0;
    double value = 0;
};

/// A hit: the actual event and the forecast event matched to it.
struct Hit {
    ActualEvent actual;
    ForecastEvent forecast;
    int32_t error() const { return forecast.day - actual.day; }
};

/// One evaluation period's score.
struct PeriodScore {
    int64_t actual = 0;
    int64_t forecast = 0;
    int64_t hits = 0;
    int64_t misses = 0;
    int64_t falseAlarms = 0;
    /// The period's days, and those within ±T of a forecast event.
    int64_t days = 0;
    int64_t alarmDays = 0;
    std::vector<Hit> matched;

    double alarmFraction() const;
    /// Mean and largest |date error| of the hits, in days; none without.
    std::optional<double> meanError() const;
    std::optional<int32_t> largestError() const;
};

/// The matching rule of every score, on days sorted ascending (equal days
/// in their given order): each actual day, in order, takes the nearest
/// forecast day not taken yet within ±`tolerance` (the earlier of two equally
/// near, the first given of one day). `taken` is working space of at least
/// the forecasts' size; `pairs`, when given, receives (actual, forecast)
/// indices. Returns the number of hits. Random alarms are matched by this
/// same function, so that chance is computed for the scoring used.
int64_t MatchDays(std::span<const int32_t> actual, std::span<const int32_t> forecast,
                  int32_t tolerance, std::vector<char>& taken,
                  std::vector<std::pair<std::size_t, std::size_t>>* pairs = nullptr);

/// The days `first` to `last` within ±`tolerance` of a forecast day (sorted
/// ascending): the union of the alarms' spans inside the period.
int64_t AlarmDays(std::span<const int32_t> forecast, int32_t first, int32_t last,
                  int32_t tolerance);

/// Scores the forecast events against the actual ones of the days `first`
/// to `last` (the caller keeps both inside them): matched by MatchDays; the
/// alarm days are the period's days within ±`tolerance` of a forecast event.
PeriodScore ScorePeriod(std::vector<ActualEvent> actual, std::vector<ForecastEvent> forecast,
                        int32_t first, int32_t last, int32_t tolerance);

/// Periods pooled: the counts summed, the alarm fraction weighted by days.
PeriodScore Pooled(const std::vector<PeriodScore>& periods);

/// Hits over the hits random alarms of the same number score on average:
/// 1 for guessing; none when random alarms expect no hit.
std::optional<double> GainOver(double hits, double expectedHits);

}  // namespace torv
