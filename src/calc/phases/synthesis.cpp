#include "calc/phases/synthesis.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "calc/angles/angle_table.h"
#include "calc/base/constants.h"
#include "calc/base/errors.h"
#include "calc/base/float_store.h"
#include "calc/parallel/phase_workers.h"
#include "calc/phases/synthesis_batches.h"
#include "calc/trig/sincos.h"
#include "calc/trig/sincos_grid.h"

namespace torv {
namespace {

// One peak's term added to a day's running sum, rounded to double as
// Synthesis rounds it.
inline void AddPeakTerm(double& sum, SinCosPair sc, long double sinSum, long double cosSum) {
    const long double u = sc.sin * sinSum + static_cast<long double>(sum);
    sum = static_cast<double>(sc.cos * cosSum + u);
}

// Peak bin `b`'s terms of the days `from`..`count` - 1, from pairs computed here.
template <class Trig>
void AddComputedTerms(const SynthesisDay* days, int from, int count, int32_t b, long double sinSum,
                      long double cosSum, Trig trig, double* s) {
    for (int d = from; d < count; ++d) {
        AddPeakTerm(s[d], trig(SynthesisAngle(days[d], b), days[d].day * b), sinSum, cosSum);
    }
}

// The days' results from their sums. A sum that left the double range stays
// infinite or NaN through the later peaks, so the final sums tell whether
// any step failed.
bool FinishSynthesis(const double* s, int count, int32_t peakCount, long double* results) {
    bool finite = true;
    for (int d = 0; d < count; ++d) {
        finite &= std::isfinite(s[d]);
        results[d] = static_cast<long double>(s[d]) / static_cast<long double>(peakCount);
    }
    return finite;
}

// Peaks outer and days inner, so the days' running sums advance side by side.
template <class Trig>
bool SynthesisBatchWith(const WorkStore& store, const SynthesisDay* days, int count, Trig trig,
                        long double* results) {
    const int32_t peakCount = store.PeakCount;
    if (peakCount == 0) return false;
    double s[kSynthesisBatch] = {};
    for (int32_t j = 1; j <= peakCount; ++j) {
        const int32_t b = store.PeakBin[j];
        AddComputedTerms(days, 0, count, b, store.SinSum[b], store.CosSum[b], trig, s);
    }
    return FinishSynthesis(s, count, peakCount, results);
}

// How many peaks ahead SynthesisChunkWith fetches pairs.
constexpr int32_t kPrefetchPeaks = 4;

// SynthesisBatchWith for a chunk of table units; the days of units beyond
// the table, and the bins the table lacks, are computed as there.
template <class Trig>
bool SynthesisChunkWith(const WorkStore& store, const SynthesisDay* days, int count,
                        const AngleTable& table, int64_t firstUnit, Trig trig,
                        long double* results) {
    const int32_t peakCount = store.PeakCount;
    if (peakCount == 0) return false;
    const int32_t* peakBin = store.PeakBin.data();
    const int stored = static_cast<int>(std::clamp<int64_t>(table.Units() - firstUnit, 0, count));
    double s[kSynthesisChunk] = {};
    for (int32_t j = 1; j <= peakCount; ++j) {
        const int32_t b = peakBin[j];
        const long double sinSum = store.SinSum[b];
        const long double cosSum = store.CosSum[b];
        int d = 0;
        if (stored > 0 && table.Usable(b)) {
            const int stride = table.BlockBins();
            const StoredPair* pair = table.PairAt(b, firstUnit);
            // The chunk's pairs of a later peak, usually in another block,
            // are fetched meanwhile: this loop waits on memory otherwise.
            const StoredPair* ahead =
                table.PairAt(peakBin[std::min(j + kPrefetchPeaks, peakCount)], firstUnit);
            for (; d < stored; ++d) {
                __builtin_prefetch(&ahead[d * stride]);
                AddPeakTerm(s[d], LoadPair(pair[d * stride]), sinSum, cosSum);
            }
        }
        AddComputedTerms(days, d, count, b, sinSum, cosSum, trig, s);
    }
    return FinishSynthesis(s, count, peakCount, results);
}

// DaySynthesis entries of the window days `first`..`end` - 1 (day WindowStart + offset).
void SynthesizeDays(WorkStore& store, int64_t first, int64_t end, TrigKernel trig) {
    SynthesizeUnits(
        store, trig, first, end,
        [&](int64_t offset) {
            return SynthesisDayOf(static_cast<int32_t>(store.WindowStart + offset));
        },
        [&](int64_t offset, long double value) {
            store.DaySynthesis[static_cast<std::size_t>(offset)] = StoreDouble(value);
        });
}

}  // namespace

long double Synthesis(const WorkStore& store, SynthesisDay day, TrigKernel trig) {
    return SynthesisOfLevel(&store.PeakBin[1], store.PeakCount, store.SinSum.data(),
                            store.CosSum.data(), day, trig);
}

long double SynthesisOfLevel(const int32_t* peakBins, int32_t peakCount, const double* sinSum,
                             const double* cosSum, SynthesisDay day, TrigKernel trig) {
    if (peakCount == 0) throw InvalidOpError();  // 0 / 0
    double s = 0.0;
    for (int32_t j = 0; j < peakCount; ++j) {
        const int32_t b = peakBins[j];
        const SinCosPair sc = SinCos(SynthesisAngle(day, b), day.day * b, trig);
        const long double u = sc.sin * static_cast<long double>(sinSum[b]) + s;
        s = StoreDouble(sc.cos * static_cast<long double>(cosSum[b]) + u);
    }
    return static_cast<long double>(s) / static_cast<long double>(peakCount);
}

long double Synthesis(const WorkStore& store, int32_t day, TrigKernel trig) {
    return Synthesis(store, SynthesisDayOf(day), trig);
}

long double Synthesis(const WorkStore& store, double day, TrigKernel trig) {
    return Synthesis(store, SynthesisDayOf(day), trig);
}

bool SynthesisBatch(const WorkStore& store, const SynthesisDay* days, int count, TrigKernel trig,
                    long double* results) {
    return WithTrig(
        trig, [&](auto kernel) { return SynthesisBatchWith(store, days, count, kernel, results); });
}

bool SynthesisChunk(const WorkStore& store, const SynthesisDay* days, int count,
                    const AngleTable& table, int64_t firstUnit, TrigKernel trig,
                    long double* results) {
    return WithTrig(trig, [&](auto kernel) {
        return SynthesisChunkWith(store, days, count, table, firstUnit, kernel, results);
    });
}

void WindowSynthesis(WorkStore& store, const RunContext& ctx, const std::vector<double>* known) {
    ctx.Report(RunPhase::WindowSynthesis, 1);
    store.WindowStart = store.DayIndex[std::max(store.InputCount, 0)];
    std::fill(store.DaySynthesis.begin(), store.DaySynthesis.end(), 0.0);
    const int64_t length = static_cast<int64_t>(store.EndDay) - store.WindowStart + 1;
    if (length <= 0) return;
    if (length > static_cast<int64_t>(store.DaySynthesis.size())) {
        throw std::length_error("ForecastWindow longer than DaySynthesis");
    }
    // Known days are the values computing them gives; the rest are computed.
    const int64_t first =
        known ? std::min<int64_t>(length, static_cast<int64_t>(known->size())) : 0;
    if (first > 0) std::copy(known->begin(), known->begin() + first, store.DaySynthesis.begin());
    if (first == length) return;
    // Days after a failing one were cleared above, so units write their own
    // entries directly and a failure only has to clear them again.
    auto days = [&](int64_t begin, int64_t end) {
        SynthesizeDays(store, first + begin, first + end, ctx.trig);
    };
    SynthesizeInOrder(
        store, ctx, length - first, kSynthesisBatch, days,
        [&](int64_t done) {
            std::fill(store.DaySynthesis.begin() + first + done,
                      store.DaySynthesis.begin() + length, 0.0);
        },
        days);
}

void EventDetection(WorkStore& store) {
    std::fill(store.EventDay.begin(), store.EventDay.end(), 0.0);
    double* forecast = store.LevelForecast.Row(1);
    std::fill(forecast, forecast + store.LevelForecast.Entries() + 1, 0.0);
    store.EventCount = 0;
    const int64_t length = static_cast<int64_t>(store.EndDay) - store.WindowStart + 1;
    if (length > static_cast<int64_t>(store.DaySynthesis.size())) {
        throw std::length_error("ForecastWindow longer than DaySynthesis");
    }
    const double* synthesis = store.DaySynthesis.data();
    int32_t count = 0;
    for (int64_t at = 1; at < length - 1; ++at) {  // inner days only
        const double v = synthesis[at];
        if (v > synthesis[at - 1] && v > synthesis[at + 1] && v > store.Threshold) {
            ++count;
            store.EventDay[count] = static_cast<double>(store.WindowStart + at);
            forecast[count] = v;
        }
    }
    store.EventCount = count;
}

}  // namespace torv
