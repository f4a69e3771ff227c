/*
 * Fills and hands out a run's shared sine/cosine tables. PrepareRowAngles lays the store out, or
 * clears it, before the first spectrum. PrepareEventAngles sizes the events table once the event
 * count is known. FillEventAnglesAtPeaks then computes, for each level, only the peak bins not yet
 * filled. RowAngles and EventAngles give a phase its table, or null when the run has no angle
 * store, does not use the Fast trig kernel, or the table has no units.
 */
#include "calc/angles/angle_fill.h"

#include <algorithm>
#include <vector>

#include "calc/angles/angle_store.h"
#include "calc/angles/synthesis_angle.h"
#include "calc/parallel/phase_workers.h"
#include "calc/trig/sincos_grid.h"

namespace torv {
namespace {

bool ReusesAngles(const RunContext& ctx) {
    return ctx.angles && ctx.trig == TrigKernel::Fast;
}

AngleTable* NonEmpty(AngleTable& table) {
    return table.Units() > 0 ? &table : nullptr;
}

/// Bins of one block to fill: bit `lane` of `lanes` for the block's bin `lane`.
struct BlockLanes {
    int block;
    unsigned lanes;
};

/// fill(b) for each b of `blocks`, in parallel, checking for a cancel
/// between them. Filling cannot fail.
template <class Fill>
void FillBlocks(const RunContext& ctx, const std::vector<BlockLanes>& blocks,
                const AngleTable& table, Fill&& fill) {
    const auto count = static_cast<int64_t>(blocks.size());
    // The last callback fills the blocks from `first` on one after another, checking for a cancel
    // before each. The grain grows with the pairs a block holds, which is units times bins per
    // block.
    RunUnitsInOrder(
        ctx, count, BlockGrain(int64_t{table.Units()} * table.BlockBins()), true,
        [&](int64_t i) { fill(blocks[static_cast<std::size_t>(i)]); }, [](int64_t) {},
        [&](int64_t first) {
            for (int64_t i = first; i < count; ++i) {
                ctx.CheckCancel();
                fill(blocks[static_cast<std::size_t>(i)]);
            }
        });
}

}  // namespace

AngleTable* RowAngles(const RunContext& ctx) {
    return ReusesAngles(ctx) ? NonEmpty(ctx.angles->Rows()) : nullptr;
}

const AngleTable* EventAngles(const RunContext& ctx) {
    return ReusesAngles(ctx) ? NonEmpty(ctx.angles->Events()) : nullptr;
}

void PrepareRowAngles(const WorkStore& store, const RunContext& ctx) {
    if (!ctx.angles) return;
    if (!ReusesAngles(ctx)) {
        ctx.angles->Clear();
        return;
    }
    // Events are strict maxima of inner window days, so no two are neighbours.
    const int64_t windowDays =
        int64_t{store.EndDay} - store.DayIndex[std::max(store.InputCount, 0)] + 1;
    // A window of n days has n-2 inner days, and at most (n-1)/2 of them can be maxima that are
    // not neighbours. For example, 11 days give 5 events, further capped by the level forecast's
    // entries.
    const auto maxEvents = static_cast<int32_t>(std::clamp<int64_t>(
        (windowDays - 1) / 2, 0, static_cast<int64_t>(store.LevelForecast.Entries())));
    ctx.angles->StartRun(store.InputCount, maxEvents);
}

void PrepareEventAngles(const WorkStore& store, const RunContext& ctx) {
    if (ReusesAngles(ctx)) ctx.angles->CoverEvents(store.EventCount);
}

void FillEventAnglesAtPeaks(const WorkStore& store, const RunContext& ctx, int level) {
    if (!ReusesAngles(ctx)) return;
    AngleTable& table = ctx.angles->Events();
    if (table.Units() == 0) return;
    std::vector<BlockLanes> blocks;
    for (int32_t j = 1; j <= store.PeakCount; ++j) {
        const int k = store.PeakBin[j];
        if (table.Filled(k)) continue;
        const int block = (k - 1) / table.BlockBins();
        const unsigned lane = 1u << ((k - 1) % table.BlockBins());
        // Peaks of one block that follow each other share one entry. In the events table, with
        // blocks of 1, bin 7 gives block 6 and lane bit 1.
        if (!blocks.empty() && blocks.back().block == block) {
            blocks.back().lanes |= lane;
        } else {
            blocks.push_back({block, lane});
        }
    }
    if (blocks.empty()) return;
    ctx.ReportAngles(RunPhase::LevelValues, level);
    const GridTrig trig;
    FillBlocks(ctx, blocks, table, [&](BlockLanes b) {
        table.FillBlock(b.block, b.lanes, [&](int32_t unit, int k) {
            const SynthesisDay day = SynthesisDayOf(store.EventDay[unit + 1]);
            return trig(SynthesisAngle(day, k), day.day * k);
        });
    });
}

}  // namespace torv
