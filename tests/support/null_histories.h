#pragma once

// Histories without structure, for checking that the chance level of the
// check on the history is what it claims: events on uniformly random days
// and events of a Poisson process, their values random too, each from a
// fixed seed. The unit test takes a few of them, `make bench` a hundred.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "calc/hindcast/hindcast.h"

namespace torv::testing {

inline constexpr double kNullFirstDay = 42000;  // 27.12.2014

/// SplitMix64, uniform in [0, 1).
class NullRandom {
public:
    explicit NullRandom(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 7) {}
    double Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<double>((z ^ (z >> 31)) >> 11) / 9007199254740992.0;
    }

private:
    uint64_t state_;
};

/// The rows of `days` (distinct, ascending) with values from 1 to 10, the
/// end date `endAfter` days after the last.
inline RunInput NullInput(const std::vector<int>& days, NullRandom& random, double endAfter) {
    RunInput input;
    for (const int day : days) input.rows.push_back({kNullFirstDay + day, 1 + 9 * random.Next()});
    input.endDate = input.rows.back().dateTime + endAfter;
    return input;
}

/// `count` events on distinct days drawn uniformly from `span` days.
inline RunInput RandomDayHistory(int count, int span, uint64_t seed, double endAfter) {
    NullRandom random(seed);
    std::vector<int> days;
    while (static_cast<int>(days.size()) < count) {
        const int day = static_cast<int>(random.Next() * span);
        if (std::find(days.begin(), days.end(), day) == days.end()) days.push_back(day);
    }
    std::sort(days.begin(), days.end());
    return NullInput(days, random, endAfter);
}

/// `count` events of a Poisson process of `meanInterval` days, to the day
/// (two on one day are one).
inline RunInput PoissonHistory(int count, double meanInterval, uint64_t seed, double endAfter) {
    NullRandom random(seed ^ 0x5bd1e995u);
    std::vector<int> days;
    double at = 0;
    while (static_cast<int>(days.size()) < count) {
        at += -meanInterval * std::log(1 - random.Next());
        const int day = static_cast<int>(at);
        if (days.empty() || days.back() != day) days.push_back(day);
    }
    return NullInput(days, random, endAfter);
}

/// The check's runs scored as runs with a threshold just below `maximum`
/// would be: the events are the maxima at least that high.
inline void ScoreAtMaximum(HindcastResult& result, double maximum, int32_t tolerance) {
    for (OriginResult& o : result.origins) {
        o.events.clear();
        for (const ForecastEvent& m : o.maxima) {
            if (m.total >= maximum) {
                RecordedEvent e;
                e.day = m.day;
                e.total = m.total;
                o.events.push_back(e);
            }
        }
    }
    ScoreHindcast(result, tolerance);
}

/// The error diagram's threshold whose alarm fraction is nearest `fraction`.
inline double MaximumForFraction(const HindcastResult& result, double fraction) {
    double best = 0;
    double distance = 2;
    for (const DiagramPoint& p : result.errorDiagram) {
        if (std::abs(p.alarmFraction - fraction) < distance) {
            distance = std::abs(p.alarmFraction - fraction);
            best = p.threshold;
        }
    }
    return best;
}

}  // namespace torv::testing
