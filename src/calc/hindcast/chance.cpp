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
        return static_cast<uint64_t>((static_cast<unsigned __int128>(Next()) * n) >> 64);
    }

private:
    uint64_t state_;
};

/// What one period needs of a draw: the alarm counts asked for, ascending
/// and distinct.
struct PeriodNeeds {
    std::vector<int32_t> counts;
};

/// `count` distinct days of [0, days) in the random order they were drawn.
void DrawDays(DrawGenerator& random, int64_t days, int32_t count, std::vector<int32_t>& out,
              std::vector<int32_t>& scratch) {
    out.clear();
    if (int64_t{count} * 2 >= days) {
        // Many of the days: a partial shuffle of all of them.
        scratch.resize(static_cast<std::size_t>(days));
        for (int64_t d = 0; d < days; ++d) scratch[static_cast<std::size_t>(d)] = int32_t(d);
        for (int32_t i = 0; i < count; ++i) {
            const auto j = static_cast<std::size_t>(i + random.Below(uint64_t(days - i)));
            std::swap(scratch[static_cast<std::size_t>(i)], scratch[j]);
            out.push_back(scratch[static_cast<std::size_t>(i)]);
        }
        return;
    }
    // Few: drawn again when taken, remembered in a small open hash table.
    std::size_t size = 16;
    while (size < std::size_t(count) * 2) size *= 2;
    scratch.assign(size, -1);
    while (out.size() < std::size_t(count)) {
        const auto day = static_cast<int32_t>(random.Below(uint64_t(days)));
        std::size_t slot = (uint32_t(day) * 2654435761u) & (size - 1);
        while (scratch[slot] != -1 && scratch[slot] != day) slot = (slot + 1) & (size - 1);
        if (scratch[slot] == day) continue;
        scratch[slot] = day;
        out.push_back(day);
    }
}

}  // namespace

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

double ChanceDraws::PValue(std::size_t q, int64_t reached) const {
    int64_t atLeast = 0;
    for (const int32_t h : hits[q]) atLeast += h >= reached;
    return static_cast<double>(1 + atLeast) / static_cast<double>(1 + draws);
}

ChanceDraws DrawChance(const std::vector<ChancePeriod>& periods,
                       const std::vector<AlarmCounts>& sets, int32_t tolerance, int draws,
                       WorkerPool* pool) {
    const std::size_t K = periods.size();
    // Each period's counts, and where each set's count of it stands among
    // them (-1: none).
    std::vector<PeriodNeeds> needs(K);
    std::vector<std::vector<int>> at(sets.size(), std::vector<int>(K, -1));
    const auto days = [&](std::size_t k) {
        return std::max<int64_t>(0, int64_t{periods[k].last} - periods[k].first + 1);
    };
    for (std::size_t k = 0; k < K; ++k) {
        for (const AlarmCounts& set : sets) {
            const int32_t c = static_cast<int32_t>(std::min<int64_t>(set[k], days(k)));
            if (c > 0) needs[k].counts.push_back(c);
        }
        auto& c = needs[k].counts;
        std::sort(c.begin(), c.end());
        c.erase(std::unique(c.begin(), c.end()), c.end());
        for (std::size_t q = 0; q < sets.size(); ++q) {
            const int32_t wanted = static_cast<int32_t>(std::min<int64_t>(sets[q][k], days(k)));
            if (wanted > 0) {
                at[q][k] = static_cast<int>(std::lower_bound(c.begin(), c.end(), wanted) -
                                            c.begin());
            }
        }
    }
    ChanceDraws result;
    result.draws = draws;
    result.hits.assign(sets.size(), std::vector<int32_t>(static_cast<std::size_t>(draws)));
    result.alarmDays.assign(sets.size(), std::vector<int64_t>(static_cast<std::size_t>(draws)));

    const auto block = [&](int64_t begin, int64_t end) {
        std::vector<int32_t> drawn;
        std::vector<int32_t> scratch;
        std::vector<int32_t> sorted;
        std::vector<char> taken;
        // hits and alarm days of each period's counts in this draw
        std::vector<std::vector<int32_t>> hits(K);
        std::vector<std::vector<int64_t>> alarm(K);
        for (int64_t d = begin; d < end; ++d) {
            DrawGenerator random(static_cast<uint64_t>(d));
            for (std::size_t k = 0; k < K; ++k) {
                const auto& counts = needs[k].counts;
                if (counts.empty()) continue;
                const ChancePeriod& p = periods[k];
                DrawDays(random, days(k), counts.back(), drawn, scratch);
                for (int32_t& day : drawn) day += p.first;
                ScorePrefixes(p, drawn, counts, tolerance, hits[k], alarm[k], sorted, taken);
            }
            for (std::size_t q = 0; q < sets.size(); ++q) {
                int32_t h = 0;
                int64_t a = 0;
                for (std::size_t k = 0; k < K; ++k) {
                    const int c = at[q][k];
                    if (c < 0) continue;
                    h += hits[k][static_cast<std::size_t>(c)];
                    a += alarm[k][static_cast<std::size_t>(c)];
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

double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    const auto rank = static_cast<std::size_t>(
        std::clamp(std::ceil(q * static_cast<double>(values.size())) - 1, 0.0,
                   static_cast<double>(values.size() - 1)));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(rank), values.end());
    return values[rank];
}

}  // namespace torv
