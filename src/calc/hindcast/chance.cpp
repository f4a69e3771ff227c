/*
 * Measures a check's chance level: each draw shifts every forecaster's alarms cyclically by one
 * random offset per period and rescores them against the period's actual days. DrawChance first
 * gathers the distinct alarm counts the sets ask for, then runs draws in blocks with private
 * scratch; ScorePrefixes scores all counts of one forecaster in one pass. MeanHits, MeanAlarmDays
 * and PValue read the per-set, per-draw totals.
 */
#include "calc/hindcast/chance.h"

#include <algorithm>
#include <cmath>

#include "calc/hindcast/scores.h"
#include "calc/parallel/worker_pool.h"

namespace torv {
namespace {

/// SplitMix64: small, fast and good enough to place alarms; one per draw.
class DrawGenerator {
public:
    // Each draw index gets its own state, mixed from kChanceSeed and the index, so a draw's
    // numbers depend only on d, not on which block runs it.
    explicit DrawGenerator(uint64_t draw) : state_(kChanceSeed ^ (draw * 0x9E3779B97F4A7C15ull)) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, n) by a 128-bit product (its bias, n / 2^64, is far
    /// below anything a check can show).
    uint64_t Below(uint64_t n) {
        // The high 64 bits of Next() * n lie in [0, n): with n = 10 the lowest tenth of outputs
        // gives 0, the next tenth 1.
        return static_cast<uint64_t>((static_cast<unsigned __int128>(Next()) * n) >> 64);
    }

private:
    uint64_t state_;
};

}  // namespace

// Needs counts ascending and each at most ordered.size(), as each step appends ordered[used,
// counts[c]); hits and alarmDays end with one entry per count, and sorted starts empty on every
// call.
void ScorePrefixes(const ChancePeriod& period, std::span<const int32_t> ordered,
                   std::span<const int32_t> counts, int32_t tolerance, std::vector<int32_t>& hits,
                   std::vector<int64_t>& alarmDays, std::vector<int32_t>& sorted,
                   std::vector<char>& taken) {
    hits.resize(counts.size());
    alarmDays.resize(counts.size());
    taken.resize(ordered.size());
    sorted.clear();
    std::size_t used = 0;
    for (std::size_t c = 0; c < counts.size(); ++c) {
        // The first counts[c] alarms, in day order: the new ones sorted and
        // merged into those before.
        const auto middle = static_cast<std::ptrdiff_t>(sorted.size());
        const auto upTo = static_cast<std::size_t>(counts[c]);
        sorted.insert(sorted.end(), ordered.begin() + std::ptrdiff_t(used),
                      ordered.begin() + std::ptrdiff_t(upTo));
        // Only the newly appended alarms are sorted, then merged into the sorted prefix: counts
        // {3, 5} sort alarms 0..2, then sort alarms 3..4 and merge.
        std::sort(sorted.begin() + middle, sorted.end());
        std::inplace_merge(sorted.begin(), sorted.begin() + middle, sorted.end());
        used = upTo;
        hits[c] = static_cast<int32_t>(MatchDays(period.actual, sorted, tolerance, taken));
        alarmDays[c] = AlarmDays(sorted, period.first, period.last, tolerance);
    }
}

double ChanceDraws::MeanHits(std::size_t q) const {
    if (draws == 0) return 0;
    int64_t sum = 0;
    for (const int32_t h : hits[q]) sum += h;
    return static_cast<double>(sum) / draws;
}

double ChanceDraws::MeanAlarmDays(std::size_t q) const {
    if (draws == 0) return 0;
    int64_t sum = 0;
    for (const int64_t a : alarmDays[q]) sum += a;
    return static_cast<double>(sum) / draws;
}

// Draws reaching `reached`, with one added above and below, so it is never 0 and is 1 with no
// draws: 9 of 999 gives 10/1000 = 0.01.
double ChanceDraws::PValue(std::size_t q, int64_t reached) const {
    int64_t atLeast = 0;
    for (const int32_t h : hits[q]) atLeast += h >= reached;
    return static_cast<double>(1 + atLeast) / static_cast<double>(1 + draws);
}

ChanceDraws DrawChance(const std::vector<ChancePeriod>& periods, const std::vector<AlarmSet>& sets,
                       int32_t tolerance, int draws, WorkerPool* pool) {
    const std::size_t K = periods.size();
    // needs[k][f]: the counts of forecaster f's alarms asked for in period
    // k, ascending and distinct; at[q][k]: where set q's stands among them
    // (-1: none).
    std::vector<std::vector<std::vector<int32_t>>> needs(K);
    std::vector<std::vector<int>> at(sets.size(), std::vector<int>(K, -1));
    // A set's count in period k, clamped to 0..the forecaster's alarms there; 0 leaves the period
    // out for that set.
    const auto wanted = [&](const AlarmSet& set, std::size_t k) {
        const auto& alarms = periods[k].forecasts[set.forecaster];
        return static_cast<int32_t>(std::min<std::size_t>(
            static_cast<std::size_t>(std::max<int32_t>(set.counts[k], 0)), alarms.size()));
    };
    for (std::size_t k = 0; k < K; ++k) {
        needs[k].resize(periods[k].forecasts.size());
        for (const AlarmSet& set : sets) {
            if (const int32_t c = wanted(set, k); c > 0) needs[k][set.forecaster].push_back(c);
        }
        // Sorted and unique so one ScorePrefixes pass serves every set of a forecaster: asks for
        // 3, 5 and 3 give {3, 5}, and at 0, 1, 0.
        for (auto& c : needs[k]) {
            std::sort(c.begin(), c.end());
            c.erase(std::unique(c.begin(), c.end()), c.end());
        }
        for (std::size_t q = 0; q < sets.size(); ++q) {
            const auto& c = needs[k][sets[q].forecaster];
            if (const int32_t w = wanted(sets[q], k); w > 0) {
                at[q][k] = static_cast<int>(std::lower_bound(c.begin(), c.end(), w) - c.begin());
            }
        }
    }
    ChanceDraws result;
    result.draws = draws;
    result.hits.assign(sets.size(), std::vector<int32_t>(static_cast<std::size_t>(draws)));
    result.alarmDays.assign(sets.size(), std::vector<int64_t>(static_cast<std::size_t>(draws)));

    // Runs draws begin..end-1 with scratch of its own, so concurrent blocks share only the result
    // slots of their own draws.
    const auto block = [&](int64_t begin, int64_t end) {
        std::vector<int32_t> shifted;
        std::vector<int32_t> sorted;
        std::vector<char> taken;
        // hits[k][f][c], alarm[k][f][c]: forecaster f's first counts in
        // period k, in this draw
        std::vector<std::vector<std::vector<int32_t>>> hits(K);
        std::vector<std::vector<std::vector<int64_t>>> alarm(K);
        for (int64_t d = begin; d < end; ++d) {
            DrawGenerator random(static_cast<uint64_t>(d));
            for (std::size_t k = 0; k < K; ++k) {
                const ChancePeriod& p = periods[k];
                const int64_t days = std::max<int64_t>(1, int64_t{p.last} - p.first + 1);
                // One shift for all the period's forecasters in this draw.
                const auto shift = static_cast<int64_t>(random.Below(uint64_t(days)));
                hits[k].resize(p.forecasts.size());
                alarm[k].resize(p.forecasts.size());
                for (std::size_t f = 0; f < p.forecasts.size(); ++f) {
                    const auto& counts = needs[k][f];
                    // A forecaster no set asks for here is neither shifted nor scored; its
                    // hits[k][f] are never read, as at[q][k] is -1 for it.
                    if (counts.empty()) continue;
                    shifted.clear();
                    for (std::size_t i = 0; i < static_cast<std::size_t>(counts.back()); ++i) {
                        const int64_t from = p.forecasts[f][i] - int64_t{p.first};
                        // Wraps within the period: first 100, last 109, alarm 107, shift 5 gives
                        // (7 + 5) % 10 = 2, day 102; only the counts.back() first alarms move.
                        shifted.push_back(static_cast<int32_t>(p.first + (from + shift) % days));
                    }
                    ScorePrefixes(p, shifted, counts, tolerance, hits[k][f], alarm[k][f], sorted,
                                  taken);
                }
            }
            // Each set sums its forecaster's score at its own count over the periods; periods
            // where it asks for none add nothing.
            for (std::size_t q = 0; q < sets.size(); ++q) {
                const std::size_t f = sets[q].forecaster;
                int32_t h = 0;
                int64_t a = 0;
                for (std::size_t k = 0; k < K; ++k) {
                    const int c = at[q][k];
                    if (c < 0) continue;
                    h += hits[k][f][static_cast<std::size_t>(c)];
                    a += alarm[k][f][static_cast<std::size_t>(c)];
                }
                result.hits[q][static_cast<std::size_t>(d)] = h;
                result.alarmDays[q][static_cast<std::size_t>(d)] = a;
            }
        }
    };
    if (pool) {
        pool->ParallelFor(draws, 25, block);
    } else {
        block(0, draws);
    }
    return result;
}

// Rank ceil(q * n) - 1, clamped to 0..n-1, of n values ascending: n = 10, q = 0.95 gives rank 9,
// the largest; empty input gives 0.
double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    const auto rank =
        static_cast<std::size_t>(std::clamp(std::ceil(q * static_cast<double>(values.size())) - 1,
                                            0.0, static_cast<double>(values.size() - 1)));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(rank), values.end());
    return values[rank];
}

}  // namespace torv
