#pragma once

#include <algorithm>
#include <cstdint>

#include "calc/phase_workers.h"
#include "calc/run_context.h"
#include "calc/synthesis.h"
#include "calc/work_store.h"

// How the phases that evaluate Synthesis at many units (window days, input
// rows, events) hand them out in batches of kSynthesisBatch.

namespace torv {

/// consume(u, Synthesis at dayOf(u)) for the units u of [begin, end), at most
/// kSynthesisBatch of them, in increasing u. A batch that fails is redone one
/// unit at a time, so the first failing unit raises its error after the
/// units before it have consumed their values, as in order; consume may
/// raise too (when it stores a rounded value).
template <class DayOf, class Consume>
void SynthesizeUnits(const WorkStore& store, TrigKernel trig, int64_t begin, int64_t end,
                     DayOf&& dayOf, Consume&& consume) {
    SynthesisDay days[kSynthesisBatch] = {};
    long double values[kSynthesisBatch];
    const int count = static_cast<int>(end - begin);
    for (int d = 0; d < count; ++d) days[d] = dayOf(begin + d);
    if (SynthesisBatch(store, days, count, trig, values)) {
        for (int d = 0; d < count; ++d) consume(begin + d, values[d]);
    } else {
        for (int d = 0; d < count; ++d) consume(begin + d, Synthesis(store, days[d], trig));
    }
}

/// Units in batches of kSynthesisBatch, so that their syntheses are evaluated
/// together; `unitsAt(begin, end)` handles the units [begin, end).
template <class Units>
void SynthesisBatchesFrom(const RunContext& ctx, int64_t first, int64_t end, Units&& unitsAt) {
    for (int64_t begin = first; begin < end; begin += kSynthesisBatch) {
        ctx.CheckCancel();
        unitsAt(begin, std::min(begin + kSynthesisBatch, end));
    }
}

/// Runs the batches of units [0, count) over the workers; returns the first
/// unit of the lowest failing batch, or count.
template <class Units>
int64_t RunSynthesisBatches(PhaseWorkers& workers, const RunContext& ctx, int64_t count,
                            int32_t peakCount, Units&& unitsAt) {
    const int64_t batches = (count + kSynthesisBatch - 1) / kSynthesisBatch;
    const int64_t done =
        RunUnits(workers, ctx, batches, BlockGrain(int64_t{peakCount} * kSynthesisBatch),
                 [&](int64_t batch) {
                     const int64_t begin = batch * kSynthesisBatch;
                     unitsAt(begin, std::min(begin + kSynthesisBatch, count));
                 });
    return std::min(done * kSynthesisBatch, count);
}

}  // namespace torv
