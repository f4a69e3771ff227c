#include "calc/phases/level_cascade.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "calc/angles/angle_fill.h"
#include "calc/base/float_store.h"
#include "calc/parallel/phase_workers.h"
#include "calc/phases/spectrum.h"
#include "calc/phases/synthesis.h"
#include "calc/phases/synthesis_batches.h"

namespace torv {
namespace {

// Synthesis at the units [begin, end) as SynthesizeUnits or, with a table
// of their pairs, SynthesizeChunk.
template <class DayOf, class Consume>
void SynthesizeEntries(const WorkStore& store, TrigKernel trig, const AngleTable* table,
                       int64_t begin, int64_t end, DayOf&& dayOf, Consume&& consume) {
    if (table) {
        SynthesizeChunk(store, trig, *table, begin, end, dayOf, consume);
    } else {
        SynthesizeUnits(store, trig, begin, end, dayOf, consume);
    }
}

int BatchUnits(const AngleTable* table) {
    return table ? kSynthesisChunk : kSynthesisBatch;
}

// LevelSeries[L+1][i] from row L = `from` with the current level, for the
// rows i = begin + 1 .. end.
void ResidualEntries(const WorkStore& store, const double* from, double* to, int64_t begin,
                     int64_t end, TrigKernel trig, const AngleTable* table) {
    SynthesizeEntries(
        store, trig, table, begin, end,
        [&](int64_t unit) { return SynthesisDayOf(store.DayIndex[unit + 1]); },
        [&](int64_t unit, long double value) {
            to[unit + 1] = StoreDouble(static_cast<long double>(from[unit + 1]) - value);
        });
}

// values[p] := the current level's value at event p, for p = begin + 1 .. end;
// `values` is a LevelForecast row or its scratch.
void LevelValueEntries(const WorkStore& store, double* values, int64_t begin, int64_t end,
                       TrigKernel trig, const AngleTable* table) {
    SynthesizeEntries(
        store, trig, table, begin, end,
        [&](int64_t unit) { return SynthesisDayOf(store.EventDay[unit + 1]); },
        [&](int64_t unit, long double value) { values[unit + 1] = StoreDouble(value); });
}

/// LevelValues with the values `reuse` knows.
void KnownLevelValues(WorkStore& store, const RunContext& ctx, int level, const LevelReuse& reuse) {
    double* row = store.LevelForecast.Row(level);
    const int32_t count = std::max(store.EventCount, 0);
    std::vector<int32_t> unknown;
    for (int32_t p = 1; p <= count; ++p) {
        if (!reuse.EventValue(static_cast<int32_t>(store.EventDay[p]), level)) unknown.push_back(p);
    }
    std::vector<double> computed(unknown.size());
    std::vector<char> have(unknown.size(), 0);
    auto entries = [&](int64_t begin, int64_t end) {
        SynthesizeUnits(
            store, ctx.trig, begin, end,
            [&](int64_t unit) {
                return SynthesisDayOf(store.EventDay[unknown[static_cast<std::size_t>(unit)]]);
            },
            [&](int64_t unit, long double value) {
                computed[static_cast<std::size_t>(unit)] = StoreDouble(value);
                have[static_cast<std::size_t>(unit)] = 1;
            });
    };
    // Writes the row's entries before event `end` + 1.
    auto write = [&](int32_t end) {
        std::size_t next = 0;
        for (int32_t p = 1; p <= end; ++p) {
            if (next < unknown.size() && unknown[next] == p) {
                row[p] = computed[next++];
            } else {
                row[p] = *reuse.EventValue(static_cast<int32_t>(store.EventDay[p]), level);
            }
        }
    };
    try {
        SynthesizeInOrder(
            store, ctx, static_cast<int64_t>(unknown.size()), kSynthesisBatch, entries,
            [](int64_t) {}, entries);
    } catch (...) {
        // Every unit before the failing one has its value, the failing one
        // has none (units after it may, from other workers).
        const auto failing =
            static_cast<std::size_t>(std::find(have.begin(), have.end(), 0) - have.begin());
        write(failing < unknown.size() ? unknown[failing] - 1 : count);
        throw;
    }
    write(count);
}

}  // namespace

void Residual(WorkStore& store, const RunContext& ctx, int level) {
    ctx.Report(RunPhase::Residual, level);
    const double* from = level == 1 ? store.Value.data() : store.LevelSeries.Row(level);
    double* to = store.LevelSeries.Row(level + 1);
    std::fill(to, to + store.LevelSeries.Entries() + 1, 0.0);
    const int64_t count = std::max(store.InputCount, 0);
    const AngleTable* table = RowAngles(ctx);
    // Entries after a failing one were cleared above: units write their own
    // entries and a failure clears them again.
    auto entries = [&](int64_t begin, int64_t end) {
        ResidualEntries(store, from, to, begin, end, ctx.trig, table);
    };
    SynthesizeInOrder(
        store, ctx, count, BatchUnits(table), entries,
        [&](int64_t done) { std::fill(to + done + 1, to + count + 1, 0.0); }, entries);
}

void LevelValues(WorkStore& store, const RunContext& ctx, int level, const LevelReuse* reuse) {
    ctx.Report(RunPhase::LevelValues, level);
    if (reuse) {
        KnownLevelValues(store, ctx, level, *reuse);
        return;
    }
    double* row = store.LevelForecast.Row(level);
    const int64_t count = std::max(store.EventCount, 0);
    const AngleTable* table = EventAngles(ctx);
    // Entries after a failing one keep what the store held, so units go to
    // scratch first.
    double* scratch = ctx.workers ? ctx.workers->eventValue.data() : nullptr;
    SynthesizeInOrder(
        store, ctx, count, BatchUnits(table),
        [&](int64_t begin, int64_t end) {
            LevelValueEntries(store, scratch, begin, end, ctx.trig, table);
        },
        [&](int64_t done) {
            std::memcpy(row + 1, scratch + 1, static_cast<std::size_t>(done) * sizeof(double));
        },
        [&](int64_t begin, int64_t end) {
            LevelValueEntries(store, row, begin, end, ctx.trig, table);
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

void LevelCascade(WorkStore& store, const RunContext& ctx, RunObserver* observer,
                  const LevelReuse* reuse) {
    if (reuse && !reuse->Matches(store)) reuse = nullptr;
    // The pairs of the input rows at every bin, shared by every level's
    // spectrum and residual; a replay computes neither.
    if (!reuse) PrepareRowAngles(store, ctx);
    for (int level = 1; level <= kLevelCount; ++level) {
        if (reuse) {
            ctx.Report(RunPhase::Spectrum, level);
            ctx.CheckCancel();
            reuse->RestoreSpectrum(store, level);
        } else {
            const double* series = level == 1 ? store.Value.data() : store.LevelSeries.Row(level);
            Spectrum(store, series, ctx, level);
            PeakSelection(store);
        }
        if (observer) observer->LevelSelected(level, store);
        if (level == 1) {
            // Level 1 extends the series over the window and finds the
            // events, with their level-1 values.
            WindowSynthesis(store, ctx, reuse ? &reuse->WindowDays() : nullptr);
            ctx.Report(RunPhase::EventDetection, 1);
            EventDetection(store);
            if (!reuse) PrepareEventAngles(store, ctx);
        }
        if (reuse) {
            ctx.Report(RunPhase::Residual, level);
            ctx.CheckCancel();
            reuse->RestoreResidual(store, level);
        } else {
            Residual(store, ctx, level);
        }
        if (level > 1) {
            if (!reuse) FillEventAnglesAtPeaks(store, ctx, level);
            LevelValues(store, ctx, level, reuse);
        }
    }
    Totals(store, ctx);
    ctx.StopClock();
}

}  // namespace torv
