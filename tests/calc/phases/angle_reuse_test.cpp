// With an angle store the levels read the sine/cosine pairs of the input
// rows and events from tables instead of computing them again. Every store
// must hold exactly what a run without the tables leaves, on success and on
// a failure, for any thread count and whatever part of the rows and events
// the budget covers.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "calc/angles/angle_fill.h"
#include "calc/angles/angle_store.h"
#include "calc/angles/angle_table.h"
#include "calc/angles/stored_pair.h"
#include "calc/base/constants.h"
#include "calc/base/errors.h"
#include "calc/parallel/phase_workers.h"
#include "calc/phases/level_cascade.h"
#include "calc/phases/spectrum.h"
#include "calc/phases/synthesis.h"
#include "calc/trig/sincos.h"
#include "phase_test_support.h"

namespace torv {
namespace {

using testing::ExpectSameStores;
using testing::SetInputs;

constexpr double kMax = std::numeric_limits<double>::max();

bool SameExtended(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;  // the 80 bits of the value
}

RunContext FastContext(PhaseWorkers& workers, AngleStore* angles) {
    RunContext ctx;
    ctx.trig = TrigKernel::Fast;
    ctx.workers = &workers;
    ctx.angles = angles;
    return ctx;
}

std::size_t Units(int32_t units) {
    return static_cast<std::size_t>(units) * AngleTable::kUnitBytes;
}

TEST(StoredPair, GivesBackEveryPairItStoresBitForBit) {
    struct Case {
        const char* what;
        long double value;
        bool storable;
    };
    const Case cases[] = {
        {"zero", 0.0L, true},
        {"one", 1.0L, true},
        {"all 64 bits", 1.0L - 0x1p-64L, true},
        {"all 64 bits, negative", -(0.5L + 0x1p-65L + 0x1p-60L), true},
        {"small with all bits", 0x1.fffffffffffffffep-80L, true},
        // Its head rounds up to 2^-85 and its tail is the smallest float.
        {"smallest kept", 0x1.fffffffffffffffep-86L, true},
        // Its last bit lies below the smallest float.
        {"too small for the tail", 0x1.0000000000000002p-100L, false},
        // A double and a float add up to +0.
        {"negative zero", -0.0L, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // As either function of a pair whose other one is 1/2.
        const std::optional<StoredPair> asSine = StoredPairOf({c.value, 0.5L});
        const std::optional<StoredPair> asCosine = StoredPairOf({0.5L, c.value});
        ASSERT_EQ(asSine.has_value(), c.storable);
        ASSERT_EQ(asCosine.has_value(), c.storable);
        if (!c.storable) continue;
        EXPECT_TRUE(SameExtended(LoadPair(*asSine).sin, c.value));
        EXPECT_TRUE(SameExtended(LoadPair(*asSine).cos, 0.5L));
        EXPECT_TRUE(SameExtended(LoadPair(*asCosine).cos, c.value));
    }
    // Our kernel's pairs, among them the tiny cosine of a quarter turn.
    for (const int64_t n : {int64_t{1}, int64_t{2500}, int64_t{7777}, int64_t{29999999}}) {
        const long double theta = ((2.0L * kPi) * static_cast<long double>(n)) / kBinDivisor;
        const SinCosPair pair = SinCos(theta, n, TrigKernel::Fast);
        const std::optional<StoredPair> stored = StoredPairOf(pair);
        ASSERT_TRUE(stored) << n;
        EXPECT_TRUE(SameExtended(LoadPair(*stored).sin, pair.sin)) << n;
        EXPECT_TRUE(SameExtended(LoadPair(*stored).cos, pair.cos)) << n;
    }
}

// Rows out of order with a repeated day, and a window of some dozens of
// events (the failure tests below cross the chunks of units).
struct RunInputs {
    std::vector<int32_t> days;
    std::vector<double> values;
    int32_t endDay;
};

RunInputs TestRun() {
    RunInputs run{{}, {}, 0};
    for (int i = 0; i < 10; ++i) {
        run.days.push_back(3000 + 97 * i - (i % 3 == 1 ? 150 : 0));
        run.values.push_back(1.0 + (i * 37 % 11) - 0.5 * (i % 4));
    }
    run.days.push_back(run.days[4]);
    run.values.push_back(-2.5);
    run.endDay = run.days.back() + 120;
    return run;
}

std::unique_ptr<WorkStore> CascadeStore(const RunInputs& run, const RunContext& ctx) {
    auto store = std::make_unique<WorkStore>();
    SetInputs(*store, run.days, run.values, run.endDay, -1e300);
    LevelCascade(*store, ctx);
    return store;
}

TEST(AngleReuse, AWholeCascadeGivesTheStoresOfOneWithout) {
    const RunInputs run = TestRun();
    const auto rows = static_cast<int32_t>(run.days.size());
    PhaseWorkers one(1);
    const auto reference = CascadeStore(run, FastContext(one, nullptr));
    const int32_t events = reference->EventCount;
    ASSERT_GT(events, 20);

    struct Case {
        const char* what;
        std::size_t budget;
        std::vector<int> threads;
        int32_t rowsKept;
        int32_t eventsKept;
    };
    const Case cases[] = {
        {"everything", Units(rows + events + 100), {1, 2, 3}, rows, events},
        {"the first rows", Units(5) + AngleTable::kUnitBytes - 1, {2}, 5, 0},
        {"the rows and the first events", Units(rows + 15), {3}, rows, 15},
        {"nothing", AngleTable::kUnitBytes - 1, {1}, 0, 0},
    };
    for (const Case& c : cases) {
        AngleStore angles(c.budget);
        for (const int threads : c.threads) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << threads << " threads");
            PhaseWorkers workers(threads);
            const auto store = CascadeStore(run, FastContext(workers, &angles));
            ExpectSameStores(*reference, *store);
            EXPECT_EQ(angles.Rows().Units(), c.rowsKept);
            EXPECT_EQ(angles.Events().Units(), c.eventsKept);
            EXPECT_LE(angles.BytesInUse(), c.budget);
        }
    }
}

// A bin whose pair the table cannot hold exactly is computed by whoever
// needs it. Here a peak bin's block of each table is filled again with our
// kernel's pairs but one that cannot be stored, before anything reads it.
TEST(AngleReuse, BinsTheTableCannotHoldAreComputed) {
    const RunInputs run = TestRun();
    PhaseWorkers workers(2);
    const auto reference = CascadeStore(run, FastContext(workers, nullptr));

    auto store = std::make_unique<WorkStore>();
    SetInputs(*store, run.days, run.values, run.endDay, -1e300);
    AngleStore angles(Units(200));
    const RunContext ctx = FastContext(workers, &angles);
    // Fills the block of the current level's middle peak bin with the pairs
    // at `dayOf(unit)`, one of them unstorable.
    auto spoilMiddlePeak = [&](AngleTable& table, auto dayOf) {
        const int k = store->PeakBin[store->PeakCount / 2];
        const int block = (k - 1) / table.BlockBins();
        table.FillBlock(block, (1u << table.BlockBins()) - 1, [&](int32_t unit, int bin) {
            const SynthesisDay day = dayOf(unit);
            const long double theta = (day.dayTimesTwoPi * bin) / kBinDivisor;
            SinCosPair pair = SinCos(theta, day.day * bin, TrigKernel::Fast);
            if (unit == 2 && bin == k) pair.cos = 0x1.0000000000000002p-100L;
            return pair;
        });
        ASSERT_FALSE(table.Usable(k));
        ASSERT_TRUE(table.Filled(k));
        ASSERT_FALSE(table.BlockUsable(block));
    };

    // LevelCascade's steps, with the tables spoilt in between.
    PrepareRowAngles(*store, ctx);
    for (int level = 1; level <= kLevelCount; ++level) {
        const double* series = level == 1 ? store->Value.data() : store->LevelSeries.Row(level);
        Spectrum(*store, series, ctx, level);
        PeakSelection(*store);
        if (level == 1) {
            spoilMiddlePeak(angles.Rows(), [&](int32_t unit) {
                return SynthesisDayOf(store->DayIndex[unit + 1]);
            });
            WindowSynthesis(*store, ctx);
            EventDetection(*store);
            PrepareEventAngles(*store, ctx);
        }
        Residual(*store, ctx, level);
        if (level > 1) {
            if (level == 2) {
                spoilMiddlePeak(angles.Events(), [&](int32_t unit) {
                    return SynthesisDayOf(store->EventDay[unit + 1]);
                });
            }
            FillEventAnglesAtPeaks(*store, ctx, level);
            LevelValues(*store, ctx, level);
        }
    }
    Totals(*store, ctx);
    ASSERT_GT(angles.Events().Units(), 0);
    ExpectSameStores(*reference, *store);
}

// Opposite rows one day apart: the amplitude leaves the double range from
// some middle bin on.
TEST(AngleReuseFailure, SpectrumOverflowLeavesTheStoresOfARunWithout) {
    auto prepare = [] {
        auto store = std::make_unique<WorkStore>();
        SetInputs(*store, {0, 1}, {1e308, -1e308}, 3, 0);
        for (int k = 1; k <= kBinCount; ++k) store->CosSum[k] = store->SinSum[k] = -k;
        return store;
    };
    PhaseWorkers one(1);
    auto reference = prepare();
    EXPECT_THROW(Spectrum(*reference, reference->Value.data(), FastContext(one, nullptr)),
                 OverflowError);
    for (const int32_t kept : {1, 2}) {
        for (const int threads : {1, 2, 3}) {
            SCOPED_TRACE(::testing::Message() << kept << " rows kept, " << threads << " threads");
            PhaseWorkers workers(threads);
            AngleStore angles(Units(kept));
            const RunContext ctx = FastContext(workers, &angles);
            auto store = prepare();
            PrepareRowAngles(*store, ctx);
            ASSERT_EQ(angles.Rows().Units(), kept);
            EXPECT_THROW(Spectrum(*store, store->Value.data(), ctx), OverflowError);
            ExpectSameStores(*reference, *store);
        }
    }
}

// Cosine sums of bins 1..100 that overflow a running sum at day 0 only: the
// day of input row 70 of 130 and of event 70 of 100, both in the second
// chunk of units.
void SetOverflowingPeaks(WorkStore& store) {
    store.PeakCount = 100;
    for (int32_t b = 1; b <= 100; ++b) {
        store.PeakBin[b] = b;
        store.CosSum[b] = kMax / 99.97;
        store.SinSum[b] = 1.0 / b;
    }
}

std::unique_ptr<WorkStore> OverflowingStore() {
    auto store = std::make_unique<WorkStore>();
    store->InputCount = 130;
    for (int32_t i = 1; i <= store->InputCount; ++i) store->DayIndex[i] = i - 70;
    store->EndDay = 400;
    store->EventCount = 100;
    for (int32_t p = 1; p <= store->EventCount; ++p) store->EventDay[p] = p - 70;
    std::fill_n(store->LevelSeries.Row(2), store->LevelSeries.Entries() + 1, 4.0);
    std::fill_n(store->LevelForecast.Row(2), store->LevelForecast.Entries() + 1, 5.0);
    return store;
}

TEST(AngleReuseFailure, ResidualAndLevelValueOverflowsLeaveTheStoresOfARunWithout) {
    PhaseWorkers one(1);
    auto reference = OverflowingStore();
    SetOverflowingPeaks(*reference);
    EXPECT_THROW(Residual(*reference, FastContext(one, nullptr), 1), OverflowError);
    EXPECT_THROW(LevelValues(*reference, FastContext(one, nullptr), 2), OverflowError);
    // The failures are where the fixture puts them.
    ASSERT_NE(reference->LevelSeries.Row(2)[69], 0.0);
    ASSERT_EQ(reference->LevelSeries.Row(2)[70], 0.0);
    ASSERT_NE(reference->LevelForecast.Row(2)[69], 5.0);
    ASSERT_EQ(reference->LevelForecast.Row(2)[70], 5.0);

    // Kept rows and events (rows come first): the failing unit in a chunk the
    // table covers wholly, in part, or not at all.
    struct Case {
        int32_t rows;
        int32_t events;
    };
    for (const Case c : {Case{130, 100}, Case{130, 66}, Case{66, 0}, Case{20, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.rows << " rows and " << c.events << " events kept");
        // The tables, filled once: a first spectrum (of zeros) fills the rows
        // table, the level's peaks the events table.
        PhaseWorkers one(1);
        AngleStore angles(Units(c.rows + c.events));
        {
            const RunContext ctx = FastContext(one, &angles);
            auto store = OverflowingStore();
            PrepareRowAngles(*store, ctx);
            Spectrum(*store, store->Value.data(), ctx);
            PrepareEventAngles(*store, ctx);
            SetOverflowingPeaks(*store);
            FillEventAnglesAtPeaks(*store, ctx, 2);
        }
        ASSERT_EQ(angles.Rows().Units(), c.rows);
        ASSERT_EQ(angles.Events().Units(), c.events);
        ASSERT_TRUE(angles.Rows().BlockUsable(0));
        if (c.events > 0) {
            ASSERT_TRUE(angles.Events().BlockUsable(0));
        }
        for (const int threads : {1, 2, 3}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads");
            PhaseWorkers workers(threads);
            const RunContext ctx = FastContext(workers, &angles);
            auto store = OverflowingStore();
            SetOverflowingPeaks(*store);
            EXPECT_THROW(Residual(*store, ctx, 1), OverflowError);
            EXPECT_THROW(LevelValues(*store, ctx, 2), OverflowError);
            ExpectSameStores(*reference, *store);
        }
    }
}

}  // namespace
}  // namespace torv
