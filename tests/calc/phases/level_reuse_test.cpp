#include "calc/phases/level_reuse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "calc/base/errors.h"
#include "calc/parallel/phase_workers.h"
#include "calc/phases/level_cascade.h"
#include "phase_test_support.h"

namespace torv {
namespace {

using testing::ExpectSameStores;
using testing::SetInputs;

/// Keeps each level's spectrum as a run selects it, as a record does.
class SpectrumCopies : public RunObserver {
public:
    void LevelSelected(int level, const WorkStore& store) override {
        Copy& c = copies_[level - 1];
        c.cosSum = store.CosSum;
        c.sinSum = store.SinSum;
        c.amplitude = store.Amplitude;
        c.peakBins.assign(&store.PeakBin[1], &store.PeakBin[1] + store.PeakCount);
    }
    std::array<KnownSpectrum, kLevelCount> Known() const {
        std::array<KnownSpectrum, kLevelCount> known;
        for (int i = 0; i < kLevelCount; ++i) {
            const Copy& c = copies_[i];
            known[i] = {c.cosSum.data(), c.sinSum.data(), c.amplitude.data(), c.peakBins.data(),
                        static_cast<int32_t>(c.peakBins.size())};
        }
        return known;
    }

private:
    struct Copy {
        std::vector<double> cosSum, sinSum, amplitude;
        std::vector<int32_t> peakBins;
    };
    std::array<Copy, kLevelCount> copies_;
};

struct Rows {
    std::vector<int32_t> days;
    std::vector<double> values;
};

Rows History() {
    Rows rows;
    for (int i = 0; i < 12; ++i) {
        rows.days.push_back(3000 + 61 * i - (i % 3 == 1 ? 25 : 0));
        rows.values.push_back(2.0 + (i * 37 % 11) - 0.75 * (i % 4));
    }
    return rows;
}

/// Runs `rows` to `endDay` with `threshold` on `store`, every level computed.
void FullRun(WorkStore& store, const Rows& rows, int32_t endDay, double threshold,
             const RunContext& ctx) {
    SetInputs(store, rows.days, rows.values, endDay, threshold);
    LevelCascade(store, ctx);
}

// Runs on the rows of a kept run, with another threshold or end date, leave
// the work storage of the same runs computed in full, on any thread count.
TEST(LevelReuse, ReplayedRunsLeaveTheStoresOfFullRuns) {
    const Rows rows = History();
    const int32_t last = rows.days.back();
    struct Step {
        const char* what;
        int32_t endDay;
        double threshold;
    };
    const Step steps[] = {
        {"first run", last + 200, 0},
        {"another threshold", last + 200, 4},
        {"a later end date", last + 400, 0},
        {"an earlier end date", last + 90, -1},
        {"an end date before the window", last - 10, 0},
        {"the longest again", last + 400, 1},
    };
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        PhaseWorkers workers(threads);
        const RunContext ctx{.trig = TrigKernel::Fast, .workers = &workers};
        auto full = std::make_unique<WorkStore>();
        auto replayed = std::make_unique<WorkStore>();
        LevelReuse reuse;
        SpectrumCopies spectra;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            FullRun(*full, rows, step.endDay, step.threshold, ctx);
            SetInputs(*replayed, rows.days, rows.values, step.endDay, step.threshold);
            const bool replay = reuse.Matches(*replayed);
            EXPECT_EQ(replay, step.endDay != steps[0].endDay || step.threshold != 0);
            SpectrumCopies selected;
            LevelCascade(*replayed, ctx, &selected, &reuse);
            if (!replay) spectra = selected;
            reuse.Keep(*replayed, spectra.Known());
            ExpectSameStores(*full, *replayed);
            EXPECT_GT(full->EventCount + (step.endDay < last ? 1 : 0), 0);
        }
        EXPECT_GT(reuse.ByteSize(), reuse.WindowDays().size() * sizeof(double));
    }
}

// Other rows are computed in full, fail or not, and a later run on the kept
// rows replays them again from whatever the failure left.
TEST(LevelReuse, OtherRowsAndTheirFailuresInBetween) {
    const Rows rows = History();
    const int32_t end = rows.days.back() + 150;
    PhaseWorkers workers(2);
    const RunContext ctx{.trig = TrigKernel::Fast, .workers = &workers};
    auto full = std::make_unique<WorkStore>();
    auto replayed = std::make_unique<WorkStore>();
    LevelReuse reuse;
    SpectrumCopies spectra;
    SetInputs(*replayed, rows.days, rows.values, end, 0);
    LevelCascade(*replayed, ctx, &spectra, &reuse);
    reuse.Keep(*replayed, spectra.Known());
    FullRun(*full, rows, end, 0, ctx);

    // Equal values on other days give no peak: level 1 fails.
    const Rows flat{{10, 20, 30}, {0, 0, 0}};
    for (WorkStore* store : {full.get(), replayed.get()}) {
        SetInputs(*store, flat.days, flat.values, 100, 0);
        EXPECT_FALSE(reuse.Matches(*store));
        EXPECT_THROW(LevelCascade(*store, ctx, nullptr, &reuse), InvalidOpError);
    }
    ExpectSameStores(*full, *replayed);

    // A cancel before the first unit of work, on the kept rows.
    RunControl control;
    control.cancelRequested = true;
    const RunContext cancelling{.trig = TrigKernel::Fast, .control = &control, .workers = &workers};
    for (WorkStore* store : {full.get(), replayed.get()}) {
        SetInputs(*store, rows.days, rows.values, end + 30, 2);
        EXPECT_THROW(
            LevelCascade(*store, cancelling, nullptr, store == full.get() ? nullptr : &reuse),
            RunCancelled);
    }
    ExpectSameStores(*full, *replayed);

    FullRun(*full, rows, end + 30, 2, ctx);
    SetInputs(*replayed, rows.days, rows.values, end + 30, 2);
    ASSERT_TRUE(reuse.Matches(*replayed));
    LevelCascade(*replayed, ctx, nullptr, &reuse);
    ExpectSameStores(*full, *replayed);
}

// Values the reuse knows are taken, the others computed; an overflow at an
// event it does not know leaves the row as a run without it does.
TEST(LevelReuse, LevelValuesFailAsWithout) {
    // Day 0, event 70, sums 100 peaks of cosine 1 near the largest double.
    auto prepare = [] {
        auto store = std::make_unique<WorkStore>();
        store->PeakCount = 100;
        for (int32_t b = 1; b <= 100; ++b) {
            store->PeakBin[b] = b;
            store->CosSum[b] = std::numeric_limits<double>::max() / 99.97;
            store->SinSum[b] = 1.0 / b;
        }
        store->EventCount = 100;
        for (int32_t p = 1; p <= 100; ++p) store->EventDay[p] = p - 70;
        std::fill_n(store->LevelForecast.Row(2), store->LevelForecast.Entries() + 1, 5.0);
        return store;
    };
    PhaseWorkers one(1);
    auto reference = prepare();
    EXPECT_THROW(LevelValues(*reference, {.trig = TrigKernel::Fast, .workers = &one}, 2),
                 OverflowError);
    ASSERT_NE(reference->LevelForecast.Row(2)[69], 5.0);
    ASSERT_EQ(reference->LevelForecast.Row(2)[70], 5.0);

    const std::vector<std::vector<int32_t>> knownSets = {
        {1, 2}, {3, 4, 5, 40, 69}, {10, 71, 72, 90}, {70}};
    for (const auto& knownEvents : knownSets) {
        SCOPED_TRACE(knownEvents.size());
        // Their values as computing them gives; event 70's, which cannot be
        // computed, and those after it are marked.
        auto known = prepare();
        known->EventCount = static_cast<int32_t>(knownEvents.size());
        for (std::size_t i = 0; i < knownEvents.size(); ++i) {
            const int32_t p = knownEvents[i];
            known->EventDay[i + 1] = p - 70;
            known->LevelForecast.Row(2)[i + 1] =
                p < 70 ? reference->LevelForecast.Row(2)[p] : 1234.5;
        }
        LevelReuse reuse;
        reuse.Keep(*known, {});
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(threads);
            PhaseWorkers workers(threads);
            auto store = prepare();
            const bool fails = knownEvents.back() != 70;
            if (fails) {
                EXPECT_THROW(
                    LevelValues(*store, {.trig = TrigKernel::Fast, .workers = &workers}, 2, &reuse),
                    OverflowError);
                ExpectSameStores(*reference, *store);
            } else {
                // Known, event 70 does not fail; the others are computed.
                LevelValues(*store, {.trig = TrigKernel::Fast, .workers = &workers}, 2, &reuse);
                EXPECT_EQ(store->LevelForecast.Row(2)[70], 1234.5);
                EXPECT_EQ(store->LevelForecast.Row(2)[69], reference->LevelForecast.Row(2)[69]);
            }
        }
    }
}

}  // namespace
}  // namespace torv
