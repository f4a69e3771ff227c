/*
 * Scores alarm forecasts against actual events. ScorePeriod sorts both lists by day, pairs them
 * through MatchDays and counts the covered days through AlarmDays; both of those walk ascending
 * days with a single forward pass, so they rely on that sort. Pooled sums the period scores, and
 * GainOver relates hits to what chance expects.
 */
#include "calc/hindcast/scores.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace torv {

double PeriodScore::alarmFraction() const {
    // A period with no days (last before first) gives 0 rather than dividing by zero.
    return days > 0 ? static_cast<double>(alarmDays) / static_cast<double>(days) : 0.0;
}

std::optional<double> PeriodScore::meanError() const {
    if (matched.empty()) return std::nullopt;
    double sum = 0;
    for (const Hit& hit : matched) sum += std::abs(hit.error());
    return sum / static_cast<double>(matched.size());
}

std::optional<int32_t> PeriodScore::largestError() const {
    if (matched.empty()) return std::nullopt;
    int32_t largest = 0;
    for (const Hit& hit : matched) largest = std::max(largest, std::abs(hit.error()));
    return largest;
}

int64_t MatchDays(std::span<const int32_t> actual, std::span<const int32_t> forecast,
                  int32_t tolerance, std::vector<char>& taken,
                  std::vector<std::pair<std::size_t, std::size_t>>* pairs) {
    // Only the flags this call uses are cleared, so the caller can reuse one larger buffer across
    // calls.
    std::fill_n(taken.begin(), forecast.size(), char{0});
    const std::size_t count = forecast.size();
    int64_t hits = 0;
    // `after`: the first forecast on or after the actual day; it only moves
    // on, as the actual days do.
    std::size_t after = 0;
    for (std::size_t a = 0; a < actual.size(); ++a) {
        const int64_t day = actual[a];
        while (after < count && forecast[after] < day) ++after;
        // The nearest free one before, then the first free one of its day.
        std::size_t left = count;
        // Walks back from just before `after` while still within tolerance. The first free
        // forecast found is the nearest earlier day. The inner loop then moves to the first free
        // index of that same day, so equal days are taken in their given order.
        for (std::size_t f = after; f-- > 0 && day - forecast[f] <= tolerance;) {
            if (taken[f]) continue;
            left = f;
            for (std::size_t g = f; g-- > 0 && forecast[g] == forecast[f];) {
                if (!taken[g]) left = g;
            }
            break;
        }
        std::size_t right = count;
        // Forward from `after`, the first free forecast is already the nearest later one and the
        // first given of its day.
        for (std::size_t f = after; f < count && forecast[f] - day <= tolerance; ++f) {
            if (!taken[f]) {
                right = f;
                break;
            }
        }
        std::size_t best = left;
        // Example with tolerance 2, actual day 5 and forecasts {3, 3, 7}: `after` is 2, `left`
        // ends at index 0 (both 3s free) and `right` at 2. Both are 2 days away, and the strict
        // `<` keeps left, so index 0 is taken.
        if (right < count && (left == count || forecast[right] - day < day - forecast[left])) {
            best = right;
        }
        // No free forecast within tolerance, so this actual event is a miss.
        if (best == count) continue;
        taken[best] = 1;
        ++hits;
        if (pairs) pairs->emplace_back(a, best);
    }
    return hits;
}

int64_t AlarmDays(std::span<const int32_t> forecast, int32_t first, int32_t last,
                  int32_t tolerance) {
    int64_t days = 0;
    // `covered` is the last day already counted, so overlapping alarms are counted once; starting
    // it before `first` lets `first` itself count.
    int64_t covered = int64_t{first} - 1;
    for (const int32_t day : forecast) {
        const int64_t from = std::max<int64_t>(int64_t{day} - tolerance, covered + 1);
        // Example with first 1, last 10, tolerance 1 and forecasts {2, 3}: day 2 counts days 1 to
        // 3, then day 3 adds only day 4, giving 4. This relies on ascending days so spans only
        // extend rightwards.
        const int64_t to = std::min<int64_t>(int64_t{day} + tolerance, last);
        if (to >= from) {
            days += to - from + 1;
            covered = to;
        }
    }
    return days;
}

PeriodScore ScorePeriod(std::vector<ActualEvent> actual, std::vector<ForecastEvent> forecast,
                        int32_t first, int32_t last, int32_t tolerance) {
    const auto byDay = [](const auto& a, const auto& b) { return a.day < b.day; };
    // A stable sort keeps equal days in their given order, which MatchDays' tie rule depends on.
    std::stable_sort(actual.begin(), actual.end(), byDay);
    std::stable_sort(forecast.begin(), forecast.end(), byDay);
    PeriodScore score;
    score.actual = static_cast<int64_t>(actual.size());
    score.forecast = static_cast<int64_t>(forecast.size());
    std::vector<int32_t> actualDays;
    std::vector<int32_t> forecastDays;
    for (const ActualEvent& e : actual) actualDays.push_back(e.day);
    for (const ForecastEvent& e : forecast) forecastDays.push_back(e.day);
    std::vector<char> taken(forecast.size());
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    MatchDays(actualDays, forecastDays, tolerance, taken, &pairs);
    for (const auto& [a, f] : pairs) score.matched.push_back({actual[a], forecast[f]});
    score.hits = static_cast<int64_t>(score.matched.size());
    score.misses = score.actual - score.hits;
    score.falseAlarms = score.forecast - score.hits;
    // An empty period leaves days and alarmDays at 0.
    if (last >= first) {
        score.days = int64_t{last} - first + 1;
        score.alarmDays = AlarmDays(forecastDays, first, last, tolerance);
    }
    return score;
}

PeriodScore Pooled(const std::vector<PeriodScore>& periods) {
    PeriodScore pooled;
    for (const PeriodScore& p : periods) {
        pooled.actual += p.actual;
        pooled.forecast += p.forecast;
        pooled.hits += p.hits;
        pooled.misses += p.misses;
        pooled.falseAlarms += p.falseAlarms;
        pooled.days += p.days;
        pooled.alarmDays += p.alarmDays;
        // Hits are appended in period order; because days and alarmDays are summed, the pooled
        // alarm fraction is weighted by days.
        pooled.matched.insert(pooled.matched.end(), p.matched.begin(), p.matched.end());
    }
    return pooled;
}

std::optional<double> GainOver(double hits, double expectedHits) {
    // The negated test also returns none for zero, negative or NaN expectations.
    if (!(expectedHits > 0)) return std::nullopt;
    return hits / expectedHits;
}

}  // namespace torv
