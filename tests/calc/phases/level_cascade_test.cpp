/*
 * Checks the level cascade bit for bit against a plain-vector transcription of its arithmetic:
 * spectrum sums, peak selection, synthesis over the window and at event days, the residual rows
 * and the event totals. A suite fixture runs kRun once with a default context and records each
 * level's peak count through an observer. Later tests compare other runs with that store: a run on
 * three workers, and a kRun run on a store a larger run used before. Failure tests check which
 * stores a failed cascade or residual has written and which it left alone. A final test shows that
 * each partial total is formed in extended precision and then rounded.
 */
#include "calc/phases/level_cascade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "calc/base/constants.h"
#include "calc/base/errors.h"
#include "calc/base/float_store.h"
#include "calc/parallel/phase_workers.h"
#include "calc/phases/spectrum.h"
#include "calc/phases/synthesis.h"
#include "phase_test_support.h"

namespace torv {
namespace {

using testing::Bits;
using testing::ExpectSameOverflowOnThreads;
using testing::ExpectSameStores;
using testing::FirstDifference;
using testing::SetInputs;

// The window runs from the last listed day, not the largest one, through endDay inclusive. An
// event's level-1 value must exceed threshold.
struct Inputs {
    std::vector<int32_t> days;
    std::vector<double> values;
    int32_t endDay;
    double threshold;
};

// Rows out of date order, and a threshold that lets most maxima through.
const Inputs kRun = {{130, 100, 170}, {5.0, -3.0, 8.0}, 200, -0.05};
// More rows, a later end and a threshold that keeps every maximum, so it leaves more events and
// longer rows than kRun.
const Inputs kOtherRun = {{50, 61, 90, 120, 150}, {1.0, 2.0, -3.0, 4.5, 0.25}, 300, -1e300};

/// The peak count of every level, as the cascade selects them.
struct PeakCounts : RunObserver {
    // Indexed by level 1..kLevelCount; entry 0 stays unused.
    std::vector<int32_t> count = std::vector<int32_t>(kLevelCount + 1);
    void LevelSelected(int level, const WorkStore& store) override {
        count[level] = store.PeakCount;
    }
};

// The observer is optional; without one the cascade runs the same.
void RunPhases(WorkStore& store, const Inputs& in, const RunContext& ctx,
               RunObserver* observer = nullptr) {
    SetInputs(store, in.days, in.values, in.endDay, in.threshold);
    LevelCascade(store, ctx, observer);
}

// A direct transcription of the arithmetic, on plain vectors, to check the
// phases against.
struct Level {
    // Indexed by bin 1..kBinCount; entry 0 stays 0.
    std::vector<double> cosSum = std::vector<double>(kBinCount + 1);
    std::vector<double> sinSum = std::vector<double>(kBinCount + 1);
    std::vector<double> amplitude = std::vector<double>(kBinCount + 1);
    std::vector<int32_t> peaks;

    // Rows are summed in the order given, and each running sum is rounded to double after every
    // row. The angle is 2d·π·k/10000 in long double; for d = 100 and k = 50 it is exactly
    // 200·π·50/10000 = π.
    Level(const std::vector<int32_t>& days, const std::vector<double>& x) {
        for (int k = 1; k <= kBinCount; ++k) {
            double c = 0, s = 0;
            for (std::size_t i = 0; i < days.size(); ++i) {
                const long double theta =
                    ((static_cast<long double>(2 * days[i]) * kPi) * k) / 10000.0L;
                c = StoreDouble(cosl(theta) * x[i] + c);
                s = StoreDouble(sinl(theta) * x[i] + s);
            }
            cosSum[k] = c;
            sinSum[k] = s;
            amplitude[k] = StoreDouble(sqrtl((long double)s * s + (long double)c * c));
        }
        // Bins 1 and kBinCount lack a neighbour and are never peaks; an amplitude equal to a
        // neighbour is no peak either.
        for (int k = 2; k < kBinCount; ++k) {
            if (amplitude[k] > amplitude[k - 1] && amplitude[k] > amplitude[k + 1]) {
                peaks.push_back(k);
            }
        }
    }

    // Peaks are taken in ascending bin order. The sine term joins the running sum unrounded and is
    // rounded once with the cosine term; the final mean stays in long double.
    long double At(long double day) const {
        double s = 0;
        for (int32_t b : peaks) {
            const long double theta = ((day * kTwoPi) * b) / 10000.0L;
            const long double u = sinl(theta) * sinSum[b] + s;
            s = StoreDouble(cosl(theta) * cosSum[b] + u);
        }
        return s / static_cast<long double>(peaks.size());
    }
};

// The shared store and observer are built once for the whole suite, so the tests only read them.
class LevelCascadeRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        reference_ = new WorkStore();
        peakCounts_ = new PeakCounts();
        RunPhases(*reference_, kRun, RunContext{}, peakCounts_);
    }
    static void TearDownTestSuite() {
        delete reference_;
        delete peakCounts_;
    }
    static WorkStore* reference_;
    static PeakCounts* peakCounts_;
};
WorkStore* LevelCascadeRun::reference_ = nullptr;
PeakCounts* LevelCascadeRun::peakCounts_ = nullptr;

TEST_F(LevelCascadeRun, EveryStoreMatchesAStraightforwardComputation) {
    const WorkStore& store = *reference_;
    const std::vector<int32_t>& days = kRun.days;
    const int32_t n = static_cast<int32_t>(days.size());

    Level level(days, kRun.values);
    std::vector<double> window;
    // For kRun this is days 170..200, 31 entries; window[at] is day 170 + at.
    for (int32_t t = days.back(); t <= kRun.endDay; ++t) {
        window.push_back(StoreDouble(level.At(t)));
    }
    std::vector<double> eventDays;
    std::vector<std::vector<double>> forecast(kLevelCount + 1);
    // Events are strict interior maxima of the level-1 window above the threshold; the first and
    // last window days never qualify.
    for (std::size_t at = 1; at + 1 < window.size(); ++at) {
        if (window[at] > window[at - 1] && window[at] > window[at + 1] &&
            window[at] > kRun.threshold) {
            eventDays.push_back(days.back() + static_cast<double>(at));
            forecast[1].push_back(window[at]);
        }
    }
    ASSERT_GE(eventDays.size(), 3u);
    ASSERT_LT(eventDays.size(), window.size() / 2 - 1);  // the threshold kept some out
    ASSERT_EQ(store.EventCount, static_cast<int32_t>(eventDays.size()));

    // Level 1 works on the raw values; every later level is rebuilt from the residual the previous
    // level left.
    std::vector<double> series = kRun.values;
    for (int l = 1; l <= kLevelCount; ++l) {
        SCOPED_TRACE(l);
        if (l > 1) {
            level = Level(days, series);
            for (double day : eventDays) forecast[l].push_back(StoreDouble(level.At(day)));
            ASSERT_EQ(peakCounts_->count[l], static_cast<int32_t>(level.peaks.size()));
        }
        // Each residual entry: the previous entry minus this level's
        // synthesis, rounded once.
        for (int32_t i = 0; i < n; ++i) {
            series[i] = StoreDouble(series[i] - level.At(days[i]));
        }
        // LevelSeries row l + 1 holds the residual after level l, from entry 1 on.
        EXPECT_EQ(FirstDifference(store.LevelSeries.Row(l + 1) + 1, series.data(), n), -1);
        EXPECT_EQ(
            FirstDifference(store.LevelForecast.Row(l) + 1, forecast[l].data(), store.EventCount),
            -1);
    }
    // The current level is level 20.
    EXPECT_EQ(FirstDifference(store.CosSum, level.cosSum), -1);
    EXPECT_EQ(FirstDifference(store.SinSum, level.sinSum), -1);
    ASSERT_EQ(store.PeakCount, static_cast<int32_t>(level.peaks.size()));

    // Totals in level order, each partial sum a double.
    for (int32_t p = 1; p <= store.EventCount; ++p) {
        double total = 0;
        for (int l = 1; l <= kLevelCount; ++l)
            total = StoreDouble((long double)total + forecast[l][p - 1]);
        EXPECT_EQ(Bits(store.EventTotal[p]), Bits(total)) << p;
    }
    // The slot after the last event is cleared, not left stale.
    EXPECT_EQ(store.EventTotal[store.EventCount + 1], 0.0);
}

// Three workers must reproduce the suite's reference store exactly.
TEST_F(LevelCascadeRun, SeveralThreadsGiveTheSameBits) {
    PhaseWorkers workers(3);
    RunContext ctx{.workers = &workers};
    auto store = std::make_unique<WorkStore>();
    RunPhases(*store, kRun, ctx);
    ExpectSameStores(*reference_, *store);
}

// kOtherRun leaves more events and longer rows, so any leftover beyond kRun's counts would show
// against the fresh reference.
TEST_F(LevelCascadeRun, ARunAfterALargerOneKeepsNothingOfIt) {
    auto store = std::make_unique<WorkStore>();
    RunPhases(*store, kOtherRun, RunContext{});
    ASSERT_GT(store->EventCount, reference_->EventCount);
    RunPhases(*store, kRun, RunContext{});

    const WorkStore& fresh = *reference_;
    ASSERT_EQ(store->EventCount, fresh.EventCount);
    ASSERT_EQ(store->PeakCount, fresh.PeakCount);
    EXPECT_EQ(FirstDifference(store->EventDay, fresh.EventDay), -1);
    EXPECT_EQ(FirstDifference(store->EventTotal, fresh.EventTotal), -1);
    EXPECT_EQ(FirstDifference(store->DaySynthesis, fresh.DaySynthesis), -1);
    EXPECT_EQ(FirstDifference(store->Amplitude, fresh.Amplitude), -1);
    EXPECT_TRUE(
        std::equal(&store->PeakBin[1], &store->PeakBin[1] + fresh.PeakCount, &fresh.PeakBin[1]));
    for (int l = 1; l <= kLevelCount; ++l) {
        // Row 1 is cleared; rows 2..20 are only rewritten up to EventCount.
        const int32_t live = l == 1 ? fresh.LevelForecast.Entries() + 1 : fresh.EventCount + 1;
        EXPECT_EQ(FirstDifference(store->LevelForecast.Row(l), fresh.LevelForecast.Row(l), live),
                  -1)
            << l;
        EXPECT_EQ(FirstDifference(store->LevelSeries.Row(l + 1), fresh.LevelSeries.Row(l + 1),
                                  fresh.LevelSeries.Entries() + 1),
                  -1)
            << l;
    }
}

// Two zero values give equal amplitudes in every bin and no peak, and the window (15) ends before
// the last day (20). Entry 1 of residual row 2 is overwritten with 0, while row 3 and the totals
// keep their sentinels.
TEST(LevelCascadeFailure, NoPeakWithAnEmptyWindowFailsAtTheFirstResidual) {
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        PhaseWorkers workers(threads);
        RunContext ctx{.workers = &workers};
        auto store = std::make_unique<WorkStore>();
        // Sentinels that show which stores the failed run wrote.
        store->LevelSeries.Row(2)[1] = 5.0;
        store->LevelSeries.Row(3)[1] = 6.0;
        store->EventTotal[1] = 7.0;
        EXPECT_THROW(RunPhases(*store, {{10, 20}, {0.0, 0.0}, 15, 0.0}, ctx), InvalidOpError);
        EXPECT_EQ(store->PeakCount, 0);
        EXPECT_EQ(store->EventCount, 0);
        EXPECT_EQ(store->LevelSeries.Row(2)[1], 0.0);
        EXPECT_EQ(store->LevelSeries.Row(3)[1], 6.0);
        EXPECT_EQ(store->EventTotal[1], 7.0);
    }
}

// Level 1 given directly: cosine sums of bins 1..100 that add up beyond the
// double range at day 0 alone, the day of input row 1501 of 3000.
TEST(LevelCascadeFailure, OverflowInAResidualLeavesTheRowsBeforeItForAnyThreadCount) {
    // Rows 1..3000 lie on days -1500..1499, so row 1501 is day 0. There all 100 cosines are 1 and
    // the sum reaches 100·max/99.97, above max. At day ±1 the cosines add up to only about 99.93.
    auto prepare = [] {
        auto store = std::make_unique<WorkStore>();
        store->InputCount = 3000;
        for (int32_t i = 1; i <= store->InputCount; ++i) store->DayIndex[i] = i - 1501;
        store->PeakCount = 100;
        for (int32_t b = 1; b <= 100; ++b) {
            store->PeakBin[b] = b;
            store->CosSum[b] = 1.7976931348623157e308 / 99.97;
        }
        // Rows 2 and 3 are filled from entry 0 on, so both a write and a clear show.
        std::fill_n(store->LevelSeries.Row(2), store->LevelSeries.Entries() + 1, 4.0);
        std::fill_n(store->LevelSeries.Row(3), store->LevelSeries.Entries() + 1, 5.0);
        return store;
    };
    auto sequential = prepare();
    EXPECT_THROW(Residual(*sequential, RunContext{}, 1), OverflowError);
    const double* row = sequential->LevelSeries.Row(2);
    // Rows before day 0 hold 0 minus the synthesis. From the failing row on, the row is cleared to
    // 0 instead of keeping the 4s, and row 3 keeps its 5s.
    for (int32_t i = 1; i < 1501; ++i) {
        ASSERT_EQ(row[i], StoreDouble(0.0L - Synthesis(*sequential, i - 1501))) << i;
    }
    for (int32_t i = 1501; i <= sequential->LevelSeries.Entries(); ++i) ASSERT_EQ(row[i], 0.0);
    EXPECT_EQ(sequential->LevelSeries.Row(3)[1], 5.0);

    // On 2, 3 and 5 workers the residual must fail the same way and leave the same stores.
    ExpectSameOverflowOnThreads(*sequential, prepare, [](WorkStore& store, const RunContext& ctx) {
        Residual(store, ctx, 1);
    });
}

// A sum of two doubles rounded once to double can differ from the same sum
// rounded to extended first: the rule forms each partial sum in extended and
// rounds that. Here 1 + (2^-53 + 2^-64) rounds (ties to even) to the
// extended 1 + 2^-53, a tie between two doubles that goes to 1, while double
// arithmetic rounds the exact sum up to 1 + 2^-52.
TEST(Totals, EachPartialSumIsFormedInExtendedAndThenRounded) {
    const double one = 1.0;
    const double small = 0x1p-53 + 0x1p-64;
    ASSERT_NE(Bits(one + small), Bits(1.0));  // double addition gives another total

    // Event 1 adds 1 and then the small part. Event 2 adds the small part at level 1, again at 19,
    // then 1 at 20, so the roundings fall elsewhere.
    auto store = std::make_unique<WorkStore>();
    store->EventCount = 2;
    store->LevelForecast.Row(1)[1] = one;
    store->LevelForecast.Row(2)[1] = small;
    // The same parts in another place: order decides the roundings.
    store->LevelForecast.Row(19)[2] = small;
    store->LevelForecast.Row(20)[2] = one;
    store->LevelForecast.Row(1)[2] = small;
    store->EventTotal[3] = 5.0;  // beyond EventCount: cleared
    // Totals runs over events 1..EventCount, levels 1..kLevelCount in order.
    Totals(*store, RunContext{});

    for (int32_t p = 1; p <= 2; ++p) {
        double total = 0;
        for (int level = 1; level <= kLevelCount; ++level) {
            const long double sum =
                static_cast<long double>(total) + store->LevelForecast.Row(level)[p];
            total = static_cast<double>(sum);
        }
        EXPECT_EQ(Bits(store->EventTotal[p]), Bits(total)) << p;
    }
    EXPECT_EQ(Bits(store->EventTotal[1]), Bits(1.0));
    EXPECT_EQ(store->EventTotal[3], 0.0);
}

}  // namespace
}  // namespace torv
