// The phases evaluate bins, days, rows and events several at a time and redo
// a block that fails one unit at a time. Here, with our sine/cosine (the
// C library's is covered by the phases' own tests), every store must hold
// exactly what the one-at-a-time formulas give, on success and on a failure
// in the middle of a block, for any thread count.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "calc/base/constants.h"
#include "calc/base/errors.h"
#include "calc/base/float_store.h"
#include "calc/parallel/phase_workers.h"
#include "calc/phases/level_cascade.h"
#include "calc/phases/spectrum.h"
#include "calc/phases/synthesis.h"
#include "calc/trig/sincos.h"
#include "phase_test_support.h"

namespace torv {
namespace {

using testing::ExpectSameStores;
using testing::FirstDifference;
using testing::SetInputs;

constexpr double kMax = std::numeric_limits<double>::max();

SinCosPair Trig(long double theta, int64_t n) {
    return SinCos(theta, n, TrigKernel::Fast);
}

// Bins 1..10000 in order into the store's arrays, as written one at a time:
// the failing bin keeps its partial sums, the bins after it what they held.
void ReferenceSpectrum(WorkStore& store, const double* x) {
    for (int k = 1; k <= kBinCount; ++k) {
        double& c = store.CosSum[k];
        double& s = store.SinSum[k];
        c = s = 0;
        for (int32_t i = 1; i <= store.InputCount; ++i) {
            const int32_t d = store.DayIndex[i];
            const long double theta = ((static_cast<long double>(2 * d) * kPi) * k) / 10000.0L;
            const SinCosPair sc = Trig(theta, int64_t{d} * k);
            c = StoreDouble(sc.cos * x[i] + c);
            s = StoreDouble(sc.sin * x[i] + s);
        }
        store.Amplitude[k] = StoreDouble(sqrtl((long double)s * s + (long double)c * c));
    }
}

long double ReferenceSynthesis(const WorkStore& store, long double day) {
    double s = 0;
    for (int32_t j = 1; j <= store.PeakCount; ++j) {
        const int32_t b = store.PeakBin[j];
        const SinCosPair sc = Trig(((day * kTwoPi) * b) / 10000.0L, static_cast<int64_t>(day) * b);
        const long double u = sc.sin * store.SinSum[b] + s;
        s = StoreDouble(sc.cos * store.CosSum[b] + u);
    }
    return s / static_cast<long double>(store.PeakCount);
}

RunContext FastContext(PhaseWorkers& workers) {
    RunContext ctx;
    ctx.trig = TrigKernel::Fast;
    ctx.workers = &workers;
    return ctx;
}

// Rows out of order, days far apart (large grid indices) and a window of 23
// days, which is no whole number of batches.
TEST(BlockedPhases, AWholeCascadeFollowsTheOneAtATimeFormulas) {
    const std::vector<int32_t> days = {2900000, 2899000, 2899512, 2899800, 2899977};
    const std::vector<double> values = {5.0, -3.0, 8.0, 0.25, 1e3};
    PhaseWorkers one(1);
    auto store = std::make_unique<WorkStore>();
    SetInputs(*store, days, values, days.back() + 22, -1e300);
    const RunContext ctx = FastContext(one);
    LevelCascade(*store, ctx);

    auto ref = std::make_unique<WorkStore>();
    SetInputs(*ref, days, values, 0, 0);
    const int32_t n = ref->InputCount;
    ReferenceSpectrum(*ref, ref->Value.data());
    PeakSelection(*ref);
    for (int32_t t = 0; t < 23; ++t) {
        ASSERT_EQ(store->DaySynthesis[t], StoreDouble(ReferenceSynthesis(*ref, days.back() + t)));
    }
    ASSERT_GE(store->EventCount, 5);
    std::vector<double> series(values.begin(), values.end());
    std::vector<double> level(store->EventCount);
    for (int l = 1; l <= kLevelCount; ++l) {
        SCOPED_TRACE(l);
        if (l > 1) {
            std::copy(series.begin(), series.end(), &ref->Value[1]);
            ReferenceSpectrum(*ref, ref->Value.data());
            PeakSelection(*ref);
            for (int32_t p = 1; p <= store->EventCount; ++p) {
                level[p - 1] = StoreDouble(ReferenceSynthesis(*ref, store->EventDay[p]));
            }
            EXPECT_EQ(
                FirstDifference(store->LevelForecast.Row(l) + 1, level.data(), store->EventCount),
                -1);
        }
        for (int32_t i = 0; i < n; ++i) {
            series[i] = StoreDouble(series[i] - ReferenceSynthesis(*ref, days[i]));
        }
        EXPECT_EQ(FirstDifference(store->LevelSeries.Row(l + 1) + 1, series.data(), n), -1);
    }
    EXPECT_EQ(FirstDifference(store->CosSum, ref->CosSum), -1);
    EXPECT_EQ(FirstDifference(store->SinSum, ref->SinSum), -1);
    EXPECT_EQ(FirstDifference(store->Amplitude, ref->Amplitude), -1);

    for (int threads : {2, 3}) {
        SCOPED_TRACE(threads);
        PhaseWorkers workers(threads);
        auto other = std::make_unique<WorkStore>();
        SetInputs(*other, days, values, days.back() + 22, -1e300);
        const RunContext parallel = FastContext(workers);
        LevelCascade(*other, parallel);
        ExpectSameStores(*store, *other);
    }
}

// Store contents that show which entries a failed phase wrote.
void Prefill(WorkStore& store) {
    for (int k = 1; k <= kBinCount; ++k) {
        store.CosSum[k] = -k;
        store.SinSum[k] = k;
        store.Amplitude[k] = 0.5 * k;
    }
}

// Opposite rows one day apart: the amplitude leaves the double range from
// some middle bin on, with finite sums.
TEST(BlockedPhases, SpectrumOverflowLeavesTheStateOfBinsInOrder) {
    auto ref = std::make_unique<WorkStore>();
    SetInputs(*ref, {0, 1}, {1e308, -1e308}, 0, 0);
    Prefill(*ref);
    EXPECT_THROW(ReferenceSpectrum(*ref, ref->Value.data()), OverflowError);
    for (int threads : {1, 2, 3}) {
        SCOPED_TRACE(threads);
        PhaseWorkers workers(threads);
        auto store = std::make_unique<WorkStore>();
        SetInputs(*store, {0, 1}, {1e308, -1e308}, 0, 0);
        Prefill(*store);
        EXPECT_THROW(Spectrum(*store, store->Value.data(), FastContext(workers)), OverflowError);
        ExpectSameStores(*ref, *store);
    }
}

// Cosine sums of bins 1..100 that overflow the running sum at day 0 only,
// which is the second unit of its batch both as a window day and as a row.
void SetOverflowingPeaks(WorkStore& store) {
    store.PeakCount = 100;
    for (int32_t b = 1; b <= 100; ++b) {
        store.PeakBin[b] = b;
        store.CosSum[b] = kMax / 99.97;
    }
}

TEST(BlockedPhases, SynthesisOverflowInsideABatchLeavesTheUnitsBeforeIt) {
    for (int threads : {1, 2, 3}) {
        SCOPED_TRACE(threads);
        PhaseWorkers workers(threads);
        const RunContext ctx = FastContext(workers);

        auto window = std::make_unique<WorkStore>();
        SetOverflowingPeaks(*window);
        SetInputs(*window, {-1501}, {0}, 1500, 0);
        EXPECT_THROW(WindowSynthesis(*window, ctx), OverflowError);
        for (int32_t at = 0; at < 1501; ++at) {
            ASSERT_EQ(window->DaySynthesis[at], StoreDouble(ReferenceSynthesis(*window, at - 1501)))
                << at;
        }
        EXPECT_EQ(FirstDifference(window->DaySynthesis.data() + 1501,
                                  std::vector<double>(3000).data(), 3000),
                  -1);

        auto rows = std::make_unique<WorkStore>();
        SetOverflowingPeaks(*rows);
        rows->InputCount = 3000;
        for (int32_t i = 1; i <= rows->InputCount; ++i) rows->DayIndex[i] = i - 1502;
        EXPECT_THROW(Residual(*rows, ctx, 1), OverflowError);
        const double* row = rows->LevelSeries.Row(2);
        for (int32_t i = 1; i < 1502; ++i) {
            ASSERT_EQ(row[i], StoreDouble(0.0L - ReferenceSynthesis(*rows, i - 1502))) << i;
        }
        for (int32_t i = 1502; i <= rows->InputCount; ++i) ASSERT_EQ(row[i], 0.0) << i;
    }
}

}  // namespace
}  // namespace torv
