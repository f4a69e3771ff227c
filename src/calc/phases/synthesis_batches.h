#pragma once

#include <algorithm>
#include <cstdint>

#include "calc/parallel/phase_workers.h"
#include "calc/phases/run_context.h"
#include "calc/phases/synthesis.h"
#include "calc/store/work_store.h"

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

/// Synthesis at the units [0, count) in batches of kSynthesisBatch, with the
/// guarantee of RunUnitsInOrder (the batches are its units):
/// `parallelAt(begin, end)` handles the units [begin, end) on a worker,
/// `commit(done)` makes the units [0, done) final, and `inPlaceAt(begin, end)`
/// handles the units [begin, end) in order, in place. A level without peaks
/// fails at its first unit, so it runs in order at once.
template <class ParallelAt, class Commit, class InPlaceAt>
void SynthesizeInOrder(const WorkStore& store, const RunContext& ctx, int64_t count,
                       ParallelAt&& parallelAt, Commit&& commit, InPlaceAt&& inPlaceAt) {
    const int64_t batches = (count + kSynthesisBatch - 1) / kSynthesisBatch;
    auto end = [count](int64_t batch) { return std::min((batch + 1) * kSynthesisBatch, count); };
    RunUnitsInOrder(
        ctx, batches, BlockGrain(int64_t{store.PeakCount} * kSynthesisBatch), store.PeakCount > 0,
        [&](int64_t batch) { parallelAt(batch * kSynthesisBatch, end(batch)); },
        [&](int64_t done) { commit(std::min(done * kSynthesisBatch, count)); },
        [&](int64_t first) {
            for (int64_t batch = first; batch < batches; ++batch) {
                ctx.CheckCancel();
                inPlaceAt(batch * kSynthesisBatch, end(batch));
            }
        });
}

}  // namespace torv
