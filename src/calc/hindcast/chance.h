#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace torv {

class WorkerPool;

// The chance level of a check: random alarms scored exactly as a forecast
// is. In every draw each period's alarms are shifted together by a random
// number of its days, uniform, wrapping round at its end: as many alarms, of
// the same width and the same spacing, placed at random on the days a
// forecast can fall on, matched one-to-one by MatchDays and pooled over the
// periods as the forecast's scores are. (Alarms drawn one by one instead
// would overlap more than a forecast's, which are never on neighbouring
// days, and cover fewer days: a forecast that knows nothing would seem to
// beat them.) The draws are reproducible: each has its own generator seeded
// from its index, so that neither the number of threads nor the order they
// work in changes a figure.

/// One period as random alarms see it.
struct ChancePeriod {
    int32_t first = 0;
    int32_t last = 0;
    /// The actual events' days, ascending.
    std::vector<int32_t> actual;
    /// Each forecaster's alarm days on the period, distinct, strongest
    /// first: a set of alarms is the first so many of them.
    std::vector<std::vector<int32_t>> forecasts;
};

/// A set of alarms to judge: a forecaster and how many of its first alarms
/// in each period, by the periods' order (0 leaves a period out of the
/// pool).
using AlarmCounts = std::vector<int32_t>;
struct AlarmSet {
    std::size_t forecaster = 0;
    AlarmCounts counts;
};

/// The hits and alarm days in `period` of the first `counts[c]` of
/// `ordered` (alarm days, strongest first) for each count, ascending and
/// none beyond `ordered`'s size: the points of an error diagram, for a
/// forecast and for random alarms alike. `sorted` and `taken` are working
/// space.
void ScorePrefixes(const ChancePeriod& period, std::span<const int32_t> ordered,
                   std::span<const int32_t> counts, int32_t tolerance, std::vector<int32_t>& hits,
                   std::vector<int64_t>& alarmDays, std::vector<int32_t>& sorted,
                   std::vector<char>& taken);

/// The draws' scores of each set of counts asked for.
struct ChanceDraws {
    int draws = 0;
    /// hits[q][d], alarmDays[q][d]: set q's pooled hits and alarm days in
    /// draw d.
    std::vector<std::vector<int32_t>> hits;
    std::vector<std::vector<int64_t>> alarmDays;

    /// The mean of set q's pooled hits.
    double MeanHits(std::size_t q) const;
    /// The mean of set q's pooled alarm days.
    double MeanAlarmDays(std::size_t q) const;
    /// The share of draws with at least `hits` hits in set q, with the usual
    /// +1 correction: (1 + draws that reach it) / (1 + draws), never 0.
    double PValue(std::size_t q, int64_t hits) const;
};

/// Every draw of the chance level for `sets` of alarms on `periods` with a
/// tolerance of ±`tolerance` days. A count larger than its forecaster's
/// alarms is cut to them. `pool` shares the draws among its threads; null
/// draws them on this thread.
ChanceDraws DrawChance(const std::vector<ChancePeriod>& periods, const std::vector<AlarmSet>& sets,
                       int32_t tolerance, int draws, WorkerPool* pool);

/// The draws a check makes, and the seed every draw's generator comes from.
inline constexpr int kChanceDraws = 2000;
inline constexpr uint64_t kChanceSeed = 0x746f72762d636b31ull;

/// The value below which a share `q` of `values` lies (the nearest rank).
double Quantile(std::vector<double> values, double q);

}  // namespace torv
