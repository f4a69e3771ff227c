#pragma once

#include <algorithm>
#include <cstdint>

#include "calc/base/run_context.h"
#include "calc/parallel/phase_workers.h"
#include "calc/phases/synthesis.h"
#include "calc/store/work_store.h"

// How the phases that evaluate Synthesis at many units (window days, input
// rows, events) hand them out in batches: of kSynthesisBatch, or of
// kSynthesisChunk when they read the units' pairs from an angle table.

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

/// SynthesizeUnits for at most kSynthesisChunk units [begin, end) that are
/// units of `table`, with SynthesisChunk.
template <class DayOf, class Consume>
void SynthesizeChunk(const WorkStore& store, TrigKernel trig, const AngleTable& table,
                     int64_t begin, int64_t end, DayOf&& dayOf, Consume&& consume) {
    SynthesisDay days[kSynthesisChunk] = {};
    long double values[kSynthesisChunk];
    const int count = static_cast<int>(end - begin);
    for (int d = 0; d < count; ++d) days[d] = dayOf(begin + d);
    if (SynthesisChunk(store, days, count, table, begin, trig, values)) {
        for (int d = 0; d < count; ++d) consume(begin + d, values[d]);
    } else {
        for (int d = 0; d < count; ++d) consume(begin + d, Synthesis(store, days[d], trig));
    }
}

/// Synthesis at the units [0, count) in batches of `batchUnits`, with the
/// guarantee of RunUnitsInOrder (the batches are its units):
/// `parallelAt(begin, end)` handles the units [begin, end) on a worker,
/// `commit(done)` makes the units [0, done) final, and `inPlaceAt(begin, end)`
/// handles the units [begin, end) in order, in place. A level without peaks
/// fails at its first unit, so it runs in order at once.
template <class ParallelAt, class Commit, class InPlaceAt>
void SynthesizeInOrder(const WorkStore& store, const RunContext& ctx, int64_t count, int batchUnits,
                       ParallelAt&& parallelAt, Commit&& commit, InPlaceAt&& inPlaceAt) {
    const int64_t batches = (count + batchUnits - 1) / batchUnits;
    auto end = [&](int64_t batch) { return std::min((batch + 1) * batchUnits, count); };
    RunUnitsInOrder(
        ctx, batches, BlockGrain(int64_t{store.PeakCount} * batchUnits), store.PeakCount > 0,
        [&](int64_t batch) { parallelAt(batch * batchUnits, end(batch)); },
        [&](int64_t done) { commit(std::min(done * batchUnits, count)); },
        [&](int64_t first) {
            for (int64_t batch = first; batch < batches; ++batch) {
                ctx.CheckCancel();
                inPlaceAt(batch * batchUnits, end(batch));
            }
        });
}

}  // namespace torv
