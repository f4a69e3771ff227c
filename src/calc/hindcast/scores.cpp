#include "calc/hindcast/scores.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <set>
#include <utility>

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
    // The forecast events not matched yet, by day and table order: the
    // nearest to a day is the last at or before it or the first after it.
    std::set<std::pair<int32_t, std::size_t>> unmatched;
    for (std::size_t f = 0; f < forecast.size(); ++f) unmatched.emplace(forecast[f].day, f);
    for (const ActualEvent& event : actual) {
        auto after = unmatched.lower_bound({event.day, 0});
        auto best = unmatched.end();
        int64_t bestDistance = int64_t{tolerance} + 1;
        if (after != unmatched.begin()) {
            // The earliest of the forecasts on the nearest day before.
            auto before = std::prev(after);
            before = unmatched.lower_bound({before->first, 0});
            const int64_t distance = int64_t{event.day} - before->first;
            if (distance <= tolerance) {
                best = before;
                bestDistance = distance;
            }
        }
        if (after != unmatched.end()) {
            const int64_t distance = int64_t{after->first} - event.day;
            if (distance <= tolerance && distance < bestDistance) best = after;
        }
        if (best == unmatched.end()) continue;
        score.matched.push_back({event, forecast[best->second]});
        unmatched.erase(best);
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
    if (trials <= 0) return 1;
    if (p <= 0) return 1;
    if (p >= 1) return trials + 1;
    // P(X >= k) summed from k = trials down, each term from the one above
    // it, in logarithms: the first k whose tail passes 5% ends it.
    const long double logRatio =
        std::log1p(-static_cast<long double>(p)) - std::log(static_cast<long double>(p));
    long double logTerm = static_cast<long double>(trials) * std::log(static_cast<long double>(p));
    long double logTail = logTerm;
    const long double limit = std::log(0.05L);
    for (int64_t k = trials; k >= 1; --k) {
        if (logTail > limit) return k + 1;
        logTerm += std::log(static_cast<long double>(k)) -
                   std::log(static_cast<long double>(trials - k + 1)) + logRatio;
        const long double high = std::max(logTail, logTerm);
        logTail = high + std::log(std::exp(logTail - high) + std::exp(logTerm - high));
    }
    return logTail > limit ? 1 : 0;
}

}  // namespace torv
