#pragma once

#include <cstdint>
#include <optional>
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
    /// Hit rate over alarm fraction; none without actual events or alarms.
    std::optional<double> probabilityGain() const;
    /// Mean and largest |date error| of the hits, in days; none without.
    std::optional<double> meanError() const;
    std::optional<int32_t> largestError() const;
};

/// Scores the forecast events against the actual ones of the days `first`
/// to `last`: each actual event, in day order, is matched to the nearest
/// unmatched forecast event within ±`tolerance` days (the earlier of two
/// equally near); the alarm days are the period's days within ±`tolerance`
/// of a forecast event.
PeriodScore ScorePeriod(std::vector<ActualEvent> actual, std::vector<ForecastEvent> forecast,
                        int32_t first, int32_t last, int32_t tolerance);

/// Periods pooled: the counts summed, the alarm fraction weighted by days.
PeriodScore Pooled(const std::vector<PeriodScore>& periods);

/// The probability of at least `hits` successes in `trials` independent
/// trials of probability `p`: what alarms as long, placed at random, achieve.
double BinomialUpperTail(int64_t trials, int64_t hits, double p);

/// The fewest hits of `trials` that random alarms of fraction `p` reach
/// with probability 5% or less: the edge of the 95% band of guessing.
int64_t HitsBeyondChance(int64_t trials, double p);

}  // namespace torv
