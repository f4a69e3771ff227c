#include "calc/level_cascade.h"

#include <algorithm>
#include <cstring>

#include "calc/float_store.h"
#include "calc/phase_workers.h"
#include "calc/spectrum.h"
#include "calc/synthesis.h"
#include "calc/synthesis_batches.h"

namespace torv {
namespace {

// LevelSeries[L+1][i] from row L = `from` with the current level, for the
// rows i = begin + 1 .. end.
void ResidualEntries(const WorkStore& store, const double* from, double* to, int64_t begin,
                     int64_t end, TrigKernel trig) {
    SynthesizeUnits(
        store, trig, begin, end,
        [&](int64_t unit) { return SynthesisDayOf(store.DayIndex[unit + 1]); },
        [&](int64_t unit, long double value) {
            to[unit + 1] = StoreDouble(static_cast<long double>(from[unit + 1]) - value);
        });
}

// Clears row `level` + 1 and fills it with row `level` (or Value, for level 1)
// minus the current level's synthesis at each input day.
void Residual(WorkStore& store, const RunContext& ctx, int level) {
    ctx.Report(RunPhase::Residual, level);
    const double* from = level == 1 ? store.Value.data() : store.LevelSeries.Row(level);
    double* to = store.LevelSeries.Row(level + 1);
    std::fill(to, to + store.LevelSeries.Entries() + 1, 0.0);
    const int64_t count = std::max(store.InputCount, 0);
    auto entries = [&](int64_t begin, int64_t end) {
        ResidualEntries(store, from, to, begin, end, ctx.trig);
    };
    int64_t first = 0;
    PhaseWorkers* workers = ParallelWorkers(ctx);
    if (workers && store.PeakCount > 0) {
        ctx.CheckCancel();
        // Entries after a failing one were cleared above: units write their
        // own entries and the failure clears them again.
        first = RunSynthesisBatches(*workers, ctx, count, store.PeakCount, entries);
        ctx.CheckCancel();
        if (first == count) return;
        std::fill(to + first + 1, to + count + 1, 0.0);
    }
    SynthesisBatchesFrom(ctx, first, count, entries);
}

// values[p] := the current level's value at event p, for p = begin + 1 .. end;
// `values` is a LevelForecast row or its scratch.
void LevelValueEntries(const WorkStore& store, double* values, int64_t begin, int64_t end,
                       TrigKernel trig) {
    SynthesizeUnits(
        store, trig, begin, end,
        [&](int64_t unit) { return SynthesisDayOf(store.EventDay[unit + 1]); },
        [&](int64_t unit, long double value) { values[unit + 1] = StoreDouble(value); });
}

// LevelForecast row `level` at every event with the current level.
void LevelValues(WorkStore& store, const RunContext& ctx, int level) {
    ctx.Report(RunPhase::LevelValues, level);
    double* row = store.LevelForecast.Row(level);
    const int64_t count = std::max(store.EventCount, 0);
    int64_t first = 0;
    PhaseWorkers* workers = ParallelWorkers(ctx);
    if (workers && store.PeakCount > 0) {
        ctx.CheckCancel();
        // Entries after a failing one keep what the store held, so units go
        // to scratch first.
        double* values = workers->eventValue.data();
        first = RunSynthesisBatches(*workers, ctx, count, store.PeakCount,
                                    [&](int64_t begin, int64_t end) {
                                        LevelValueEntries(store, values, begin, end, ctx.trig);
                                    });
        ctx.CheckCancel();
        std::memcpy(row + 1, values + 1, static_cast<std::size_t>(first) * sizeof(double));
        if (first == count) return;
    }
    SynthesisBatchesFrom(ctx, first, count, [&](int64_t begin, int64_t end) {
        LevelValueEntries(store, row, begin, end, ctx.trig);
    });
}

void Totals(WorkStore& store, const RunContext& ctx) {
    ctx.Report(RunPhase::Totals, kLevelCount);
    std::fill(store.EventTotal.begin(), store.EventTotal.end(), 0.0);
    for (int32_t p = 1; p <= store.EventCount; ++p) {
        for (int level = 1; level <= kLevelCount; ++level) {
            store.EventTotal[p] = StoreDouble(static_cast<long double>(store.EventTotal[p]) +
                                              store.LevelForecast.Row(level)[p]);
        }
    }
}

}  // namespace

void LevelCascade(WorkStore& store, const RunContext& ctx) {
    Residual(store, ctx, 1);
    for (int level = 2; level <= kLevelCount; ++level) {
        Spectrum(store, store.LevelSeries.Row(level), ctx, level);
        PeakSelection(store);
        store.LevelPeakCount[level] = store.PeakCount;
        Residual(store, ctx, level);
        LevelValues(store, ctx, level);
    }
    Totals(store, ctx);
}

}  // namespace torv
