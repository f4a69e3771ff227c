/*
 * Evaluates the level-1 synthesis of a day: each peak bin's cosine and sine terms, weighted by
 * that bin's stored sums, averaged over the peaks. WindowSynthesis fills DaySynthesis for every
 * day from WindowStart, the last input row's day, through EndDay, spreading the days over the
 * workers when there are any. EventDetection then records each inner window day that is a strict
 * local maximum above Threshold. It reads the DaySynthesis and WindowStart that WindowSynthesis
 * left, which in turn needs the spectrum sums and peaks already in the store.
 */
#include "calc/synthesis.h"

#include <algorithm>
#include <stdexcept>

#include "calc/constants.h"
#include "calc/errors.h"
#include "calc/float_store.h"
#include "calc/phase_workers.h"
#include "calc/sincos.h"

namespace torv {
namespace {

// `dayTimesTwoPi` is the first product of every angle; `day` the same day
// as an integer, for the kernel's grid index.
long double SynthesisOf(const WorkStore& store, long double dayTimesTwoPi, int64_t day,
                        TrigKernel trig) {
    const int32_t peakCount = store.PeakCount;
    // With no peaks the final division would be 0/0, so the invalid-operation error is raised
    // before any work.
    if (peakCount == 0) throw InvalidOpError();  // 0 / 0
    const int32_t* peakBin = store.PeakBin.data();
    const double* sinSum = store.SinSum.data();
    const double* cosSum = store.CosSum.data();
    double s = 0.0;
    for (int32_t j = 1; j <= peakCount; ++j) {
        const int32_t b = peakBin[j];
        // The angle is 2*pi*day*b/kBinDivisor; day*b goes to the kernel as the grid index.
        const long double theta = (dayTimesTwoPi * static_cast<long double>(b)) / kBinDivisor;
        const SinCosPair sc = SinCos(theta, day * b, trig);
        const long double u = sc.sin * static_cast<long double>(sinSum[b]) + s;
        // The sine term is added first, then the cosine term; s is a double, so the sum is rounded
        // after each peak.
        s = StoreDouble(sc.cos * static_cast<long double>(cosSum[b]) + u);
    }
    // The mean is formed in long double: for example, three peaks summing to 6.0 give 2.0.
    return static_cast<long double>(s) / static_cast<long double>(peakCount);
}

// DaySynthesis entry of window day `offset` (the day WindowStart + offset).
void SynthesizeDay(WorkStore& store, int64_t offset, TrigKernel trig) {
    // The offset is added back to WindowStart, so offset 0 is the last input row's day.
    const int32_t day = static_cast<int32_t>(store.WindowStart + offset);
    store.DaySynthesis[static_cast<std::size_t>(offset)] = StoreDouble(Synthesis(store, day, trig));
}

void SynthesizeDaysFrom(WorkStore& store, const RunContext& ctx, int64_t first, int64_t length) {
    for (int64_t offset = first; offset < length; ++offset) {
        ctx.CheckCancel();
        SynthesizeDay(store, offset, ctx.trig);
    }
}

}  // namespace

long double Synthesis(const WorkStore& store, int32_t day, TrigKernel trig) {
    return SynthesisOf(store, static_cast<long double>(day) * kTwoPi, day, trig);
}

long double Synthesis(const WorkStore& store, double day, TrigKernel trig) {
    // A fractional day keeps its fraction in the angle but is truncated for the grid index: day
    // 3.7 with bin b gives the grid index 3*b.
    return SynthesisOf(store, kTwoPi * static_cast<long double>(day), static_cast<int64_t>(day),
                       trig);
}

void WindowSynthesis(WorkStore& store, const RunContext& ctx) {
    ctx.Report(RunPhase::WindowSynthesis, 1);
    // With an InputCount of 0 or less this reads slot 0.
    store.WindowStart = store.DayIndex[std::max(store.InputCount, 0)];
    // Clearing the whole array first leaves zeros past EndDay and after a failing day.
    std::fill(store.DaySynthesis.begin(), store.DaySynthesis.end(), 0.0);
    const int64_t length = static_cast<int64_t>(store.EndDay) - store.WindowStart + 1;
    // For example, WindowStart 100 and EndDay 99 give a length of 0, so every entry stays 0 and no
    // events are found.
    if (length <= 0) return;
    if (length > static_cast<int64_t>(store.DaySynthesis.size())) {
        throw std::length_error("ForecastWindow longer than DaySynthesis");
    }
    PhaseWorkers* workers = ParallelWorkers(ctx);
    int64_t first = 0;
    // Without peaks the serial loop runs instead, so the error comes from the first day, as it
    // would in order.
    if (workers && store.PeakCount > 0) {
        ctx.CheckCancel();
        // Days after a failing one were cleared above, so units may write
        // their own entries directly and the failure only has to clear them again.
        first = RunUnits(*workers, ctx, length, BlockGrain(store.PeakCount),
                         [&](int64_t offset) { SynthesizeDay(store, offset, ctx.trig); });
        ctx.CheckCancel();
        if (first == length) return;
        // Units past `first` may have written their entries, so those entries are zeroed again
        // before the serial loop recomputes from `first` and raises the failure in order.
        std::fill(store.DaySynthesis.begin() + first, store.DaySynthesis.begin() + length, 0.0);
    }
    SynthesizeDaysFrom(store, ctx, first, length);
}

void EventDetection(WorkStore& store) {
    // The previous events and row 1 of LevelForecast are cleared first, so a thrown length error
    // leaves no events.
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
    // Only days with both neighbours in the window qualify, so a window of fewer than 3 days finds
    // none.
    for (int64_t at = 1; at < length - 1; ++at) {  // inner days only
        const double v = synthesis[at];
        // The comparisons are strict, so a flat top of two equal days is no event; for example,
        // the values 1, 3, 2 with a threshold of 2.5 record the middle day.
        if (v > synthesis[at - 1] && v > synthesis[at + 1] && v > store.Threshold) {
            ++count;
            store.EventDay[count] = static_cast<double>(store.WindowStart + at);
            forecast[count] = v;
        }
    }
    store.EventCount = count;
}

}  // namespace torv
