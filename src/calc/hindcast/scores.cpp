#include "calc/hindcast/scores.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace torv {

double PeriodScore::alarmFraction() const {
    return days > 0 ? static_cast<double>(alarmDays) / static_cast<double>(days) : 0.0;
}

std::optional<double> PeriodScore::probabilityGain() const {
    const double fraction = alarmFraction();
    if (actual == 0 || fraction == 0) return std::nullopt;
    return (static_cast<double>(hits) / static_cast<double>(actual)) / fraction;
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

PeriodScore ScorePeriod(std::vector<ActualEvent> actual, std::vector<ForecastEvent> forecast,
                        int32_t first, int32_t last, int32_t tolerance) {
    const auto byDay = [](const auto& a, const auto& b) { return a.day < b.day; };
    std::stable_sort(actual.begin(), actual.end(), byDay);
    std::stable_sort(forecast.begin(), forecast.end(), byDay);
    PeriodScore score;
    score.actual = static_cast<int64_t>(actual.size());
    score.forecast = static_cast<int64_t>(forecast.size());
    std::vector<bool> used(forecast.size(), false);
    for (const ActualEvent& event : actual) {
        std::optional<std::size_t> nearest;
        for (std::size_t f = 0; f < forecast.size(); ++f) {
            const int64_t distance = std::llabs(int64_t{forecast[f].day} - event.day);
            if (used[f] || distance > tolerance) continue;
            if (!nearest || distance < std::llabs(int64_t{forecast[*nearest].day} - event.day)) {
                nearest = f;
            }
        }
        if (!nearest) continue;
        used[*nearest] = true;
        score.matched.push_back({event, forecast[*nearest]});
    }
    score.hits = static_cast<int64_t>(score.matched.size());
    score.misses = score.actual - score.hits;
    score.falseAlarms = score.forecast - score.hits;
    if (last >= first) {
        score.days = int64_t{last} - first + 1;
        // The union of the alarms' spans within the period.
        int64_t covered = int64_t{first} - 1;
        for (const ForecastEvent& event : forecast) {
            const int64_t from = std::max<int64_t>(int64_t{event.day} - tolerance, covered + 1);
            const int64_t to = std::min<int64_t>(int64_t{event.day} + tolerance, last);
            if (to >= from) {
                score.alarmDays += to - from + 1;
                covered = to;
            }
        }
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
        pooled.matched.insert(pooled.matched.end(), p.matched.begin(), p.matched.end());
    }
    return pooled;
}

double BinomialUpperTail(int64_t trials, int64_t hits, double p) {
    if (hits <= 0) return 1.0;
    if (hits > trials) return 0.0;
    if (p <= 0) return 0.0;
    if (p >= 1) return 1.0;
    // Terms in logarithms, summed from the largest so that none underflows
    // before it counts.
    const long double logP = std::log(static_cast<long double>(p));
    const long double logQ = std::log1p(-static_cast<long double>(p));
    const long double logN = std::lgamma(static_cast<long double>(trials) + 1);
    std::vector<long double> terms;
    terms.reserve(static_cast<std::size_t>(trials - hits + 1));
    for (int64_t k = hits; k <= trials; ++k) {
        const auto kk = static_cast<long double>(k);
        terms.push_back(logN - std::lgamma(kk + 1) -
                        std::lgamma(static_cast<long double>(trials - k) + 1) + kk * logP +
                        static_cast<long double>(trials - k) * logQ);
    }
    const long double top = *std::max_element(terms.begin(), terms.end());
    long double sum = 0;
    for (const long double t : terms) sum += std::exp(t - top);
    return static_cast<double>(std::min<long double>(1.0L, std::exp(top) * sum));
}

int64_t HitsBeyondChance(int64_t trials, double p) {
    // The tail falls as the hits grow: the first at or below 5% is found by
    // halving.
    int64_t low = 0;
    int64_t high = trials + 1;  // beyond every count: probability 0
    while (low < high) {
        const int64_t mid = low + (high - low) / 2;
        if (BinomialUpperTail(trials, mid, p) <= 0.05) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

}  // namespace torv
