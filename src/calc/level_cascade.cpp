#include "calc/level_cascade.h"

#include <algorithm>
#include <cstring>

#include "calc/float_store.h"
#include "calc/phase_workers.h"
#include "calc/spectrum.h"
#include "calc/synthesis.h"

namespace torv {
namespace {

// LevelSeries[L+1][i] from row L = `from` with the current level.
void ResidualEntry(const WorkStore& store, const double* from, double* to, int32_t i,
                   TrigKernel trig) {
    to[i] =
        StoreDouble(static_cast<long double>(from[i]) - Synthesis(store, store.DayIndex[i], trig));
}

void ResidualsFrom(const WorkStore& store, const RunContext& ctx, const double* from, double* to,
                   int32_t first) {
    for (int32_t i = first; i <= store.InputCount; ++i) {
        ctx.CheckCancel();
        ResidualEntry(store, from, to, i, ctx.trig);
    }
}

// Clears row `level` + 1 and fills it with row `level` (or Value, for level 1)
// minus the current level's synthesis at each input day.
void Residual(WorkStore& store, const RunContext& ctx, int level) {
    ctx.Report(RunPhase::Residual, level);
    const double* from = level == 1 ? store.Value.data() : store.LevelSeries.Row(level);
    double* to = store.LevelSeries.Row(level + 1);
    std::fill(to, to + store.LevelSeries.Entries() + 1, 0.0);
    int32_t first = 1;
    PhaseWorkers* workers = ParallelWorkers(ctx);
    if (workers && store.PeakCount > 0) {
        ctx.CheckCancel();
        // Entries after a failing one were cleared above: units write their
        // own entries and the failure clears them again.
        const int64_t done = RunUnits(
            *workers, ctx, store.InputCount, BlockGrain(store.PeakCount), [&](int64_t unit) {
                ResidualEntry(store, from, to, static_cast<int32_t>(unit) + 1, ctx.trig);
            });
        ctx.CheckCancel();
        if (done == store.InputCount) return;
        first = static_cast<int32_t>(done) + 1;
        std::fill(to + first, to + store.InputCount + 1, 0.0);
    }
    ResidualsFrom(store, ctx, from, to, first);
}

void LevelValuesFrom(const WorkStore& store, const RunContext& ctx, double* values, int32_t first) {
    for (int32_t p = first; p <= store.EventCount; ++p) {
        ctx.CheckCancel();
        values[p] = StoreDouble(Synthesis(store, store.EventDay[p], ctx.trig));
    }
}

// LevelForecast row `level` at every event with the current level.
void LevelValues(WorkStore& store, const RunContext& ctx, int level) {
    ctx.Report(RunPhase::LevelValues, level);
    double* row = store.LevelForecast.Row(level);
    int32_t first = 1;
    PhaseWorkers* workers = ParallelWorkers(ctx);
    if (workers && store.PeakCount > 0) {
        ctx.CheckCancel();
        // Entries after a failing one keep what the store held, so units go
        // to scratch first.
        double* values = workers->eventValue.data();
        const int64_t done = RunUnits(
            *workers, ctx, store.EventCount, BlockGrain(store.PeakCount), [&](int64_t unit) {
                const int32_t p = static_cast<int32_t>(unit) + 1;
                values[p] = StoreDouble(Synthesis(store, store.EventDay[p], ctx.trig));
            });
        ctx.CheckCancel();
        std::memcpy(row + 1, values + 1, static_cast<std::size_t>(done) * sizeof(double));
        if (done == store.EventCount) return;
        first = static_cast<int32_t>(done) + 1;
    }
    LevelValuesFrom(store, ctx, row, first);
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
