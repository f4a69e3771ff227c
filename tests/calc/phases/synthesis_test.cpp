/*
 * Tests three steps that share one WorkStore. Synthesis gives one day's value as a running sum
 * over the peak bins, divided by the peak count. WindowSynthesis writes that value, stored as a
 * double, for each day from the last input row's day to EndDay into DaySynthesis, either
 * sequentially or on worker threads. EventDetection then turns strict inner maxima above Threshold
 * into EventDay entries, with their values in row 1 of LevelForecast. The tests fill the store
 * through SetPeaks and SetInputs and always run WindowSynthesis before EventDetection.
 */
#include "calc/phases/synthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "calc/base/constants.h"
#include "calc/base/errors.h"
#include "calc/base/float_store.h"
#include "calc/parallel/phase_workers.h"
#include "phase_test_support.h"

namespace torv {
namespace {

using testing::Bits;
using testing::ExpectSameOverflowOnThreads;
using testing::ExpectSameStores;
using testing::SetInputs;

// Only the 10 bytes of the x87 extended value are compared, so padding bytes in the long double
// can't make equal results look different.
bool SameExtended(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;
}

// One spectral term: its bin and the sine and cosine sums that Synthesis weights at that bin.
struct Peak {
    int32_t bin;
    double sinSum;
    double cosSum;
};

// Sums of very different magnitudes, so that rounding the sine step of the
// running sum would show.
const std::vector<Peak> kPeaks = {
    {2, 1e16, 3.25}, {57, -0.001, 7e15}, {1234, 5e5, -2.5e5}, {4999, -3.7, 0.3}, {9999, 1.0, -1e-3},
};

// PeakBin is 1-based, but the sums are indexed by the bin itself. Sums of bins from an earlier
// call are left in place, and only PeakCount and PeakBin decide which bins are read.
void SetPeaks(WorkStore& store, const std::vector<Peak>& peaks) {
    store.PeakCount = static_cast<int32_t>(peaks.size());
    for (std::size_t j = 0; j < peaks.size(); ++j) {
        store.PeakBin[j + 1] = peaks[j].bin;
        store.SinSum[peaks[j].bin] = peaks[j].sinSum;
        store.CosSum[peaks[j].bin] = peaks[j].cosSum;
    }
}

// The running sum as a double, the sine step kept extended.
long double ReferenceSynthesis(const std::vector<Peak>& peaks, int32_t day) {
    // After each term the running sum is rounded to double, while the sine step u stays extended
    // before the cosine term is added.
    double s = 0;
    for (const Peak& p : peaks) {
        // The multiplications run in this order, day times 2pi, then times bin, then divided by
        // 10000, because results are compared bit for bit.
        const long double theta = ((static_cast<long double>(day) * kTwoPi) * p.bin) / 10000.0L;
        const long double u = sinl(theta) * p.sinSum + s;
        s = static_cast<double>(cosl(theta) * p.cosSum + u);
    }
    return s / static_cast<long double>(peaks.size());
}

// Comparable terms with short periods: many maxima in a few weeks.
const std::vector<Peak> kWavyPeaks = {{333, 3.0, -1.0}, {1234, 1.0, 2.0}, {4999, 0.5, 0.5}};

class SynthesisTest : public ::testing::Test {
protected:
    void SetUp() override { SetPeaks(*store, kPeaks); }
    std::unique_ptr<WorkStore> store = std::make_unique<WorkStore>();
    RunContext ctx;
};

TEST_F(SynthesisTest, FollowsItsFormulaAndGivesTheSameBitsForADayAsDouble) {
    // The days include zero, a negative day and a large day; the integer and double overloads must
    // give identical bits.
    for (int32_t day : {0, 1, 17, 200, -5000, 123456, 2922135}) {
        SCOPED_TRACE(day);
        const long double asInteger = Synthesis(*store, day);
        EXPECT_TRUE(SameExtended(asInteger, ReferenceSynthesis(kPeaks, day)));
        EXPECT_TRUE(SameExtended(asInteger, Synthesis(*store, static_cast<double>(day))));
    }
}

// With PeakCount at 0 there is nothing to divide by, and both overloads throw InvalidOpError
// instead of returning a value.
TEST_F(SynthesisTest, NoPeakIsAnInvalidOperation) {
    store->PeakCount = 0;
    try {
        Synthesis(*store, 5);
        FAIL() << "no error";
    } catch (const InvalidOpError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    EXPECT_THROW(Synthesis(*store, 5.0), InvalidOpError);
}

TEST_F(SynthesisTest, WindowStartsAtTheLastRowAndEventsMatchTheirDays) {
    SetPeaks(*store, kWavyPeaks);
    // Newest row first: the window runs from the oldest day, 180, to 260.
    SetInputs(*store, {300, 250, 180}, {0, 0, 0}, 260, -1e300);
    // Stale values are put in first, so the zeros expected beyond the window and after the last
    // event show that the phases clear those entries.
    std::fill(store->DaySynthesis.begin(), store->DaySynthesis.end(), 7.0);
    std::fill(store->EventDay.begin(), store->EventDay.end(), 9.0);
    WindowSynthesis(*store, ctx);
    EventDetection(*store);

    EXPECT_EQ(store->WindowStart, 180);
    for (int32_t t = 180; t <= 260; ++t) {
        ASSERT_EQ(Bits(store->DaySynthesis[t - 180]), Bits(StoreDouble(Synthesis(*store, t)))) << t;
    }
    // The window holds 260 - 180 + 1 = 81 days, so entries from offset 81 on must be zero.
    for (std::size_t at = 81; at < store->DaySynthesis.size(); ++at) {
        ASSERT_EQ(store->DaySynthesis[at], 0.0) << at;
    }
    ASSERT_GT(store->EventCount, 2);
    EXPECT_LT(store->EventDay[1], 250);  // between the oldest and the newest row
    for (int32_t p = 1; p <= store->EventCount; ++p) {
        const double day = store->EventDay[p];
        ASSERT_EQ(day, std::trunc(day));
        ASSERT_GT(day, 180);
        ASSERT_LT(day, 260);
        if (p > 1) {
            // Strict maxima can't sit on adjacent days, so successive events are at least two days
            // apart.
            ASSERT_GE(day, store->EventDay[p - 1] + 2);
        }
        ASSERT_EQ(Bits(store->LevelForecast.Row(1)[p]),
                  Bits(store->DaySynthesis[static_cast<std::size_t>(day) - 180]));
    }
    EXPECT_EQ(store->EventDay[store->EventCount + 1], 0.0);
    EXPECT_EQ(store->LevelForecast.Row(1)[store->EventCount + 1], 0.0);

    // The same inputs run on 3 workers must give a store identical to the sequential one.
    PhaseWorkers workers(3);
    RunContext parallel{.workers = &workers};
    auto other = std::make_unique<WorkStore>();
    // Loading kPeaks before kWavyPeaks copies what SetUp left in store, so the sums of unused bins
    // match as well.
    SetPeaks(*other, kPeaks);
    SetPeaks(*other, kWavyPeaks);
    SetInputs(*other, {300, 250, 180}, {0, 0, 0}, 260, -1e300);
    WindowSynthesis(*other, parallel);
    EventDetection(*other);
    ExpectSameStores(*store, *other);
}

TEST_F(SynthesisTest, OneAndTwoDayWindowsAreSynthesizedButHoldNoEvent) {
    for (int32_t length : {1, 2}) {
        SCOPED_TRACE(length);
        // Windows of one or two days have no inner day. The preset event count and day show that
        // EventDetection still resets them.
        SetInputs(*store, {40}, {0}, 40 + length - 1, -1e300);
        store->EventCount = 4;
        store->EventDay[1] = 41;
        WindowSynthesis(*store, ctx);
        EventDetection(*store);
        for (int32_t at = 0; at < length; ++at) {
            EXPECT_EQ(store->DaySynthesis[at], StoreDouble(Synthesis(*store, 40 + at)));
            EXPECT_NE(store->DaySynthesis[at], 0.0);
        }
        EXPECT_EQ(store->DaySynthesis[length], 0.0);
        EXPECT_EQ(store->EventCount, 0);
        EXPECT_EQ(store->EventDay[1], 0.0);
    }
}

// The event offsets count from the first window day, so an offset of 0 is the window's first day.
struct DetectionCase {
    const char* name;
    std::vector<double> window;  // DaySynthesis from the first window day
    double threshold;
    std::vector<int32_t> eventOffsets;
};

TEST(EventDetection, StrictMaximaOfInnerDaysAboveTheThreshold) {
    const DetectionCase cases[] = {
        {"maxima, plateau skipped", {0, 1, 0, 2, 2, 0, 3, 0}, 0.0, {1, 6}},
        {"equal to one neighbour", {0, 1, 1, 0, 4, 4, 0}, 0.0, {}},
        {"equal to the threshold", {0, 1, 0, 2, 0}, 1.0, {3}},
        {"negative threshold", {-5, -3, -5, -4, -6}, -10.0, {1, 3}},
        {"below a negative threshold", {-5, -3, -5, -4, -6}, -3.5, {1}},
        {"first and last days never", {5, 0, 5}, -10.0, {}},
    };
    auto store = std::make_unique<WorkStore>();
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(store->EventDay.begin(), store->EventDay.end(), 8.0);
        std::fill(store->DaySynthesis.begin(), store->DaySynthesis.end(), 100.0);
        // The window is placed at day 1000: one input row on that day and EndDay at its last
        // offset, so detection reads exactly c.window.size() days.
        store->WindowStart = 1000;
        store->DayIndex[1] = 1000;
        store->InputCount = 1;
        store->EndDay = 1000 + static_cast<int32_t>(c.window.size()) - 1;
        store->Threshold = c.threshold;
        std::copy(c.window.begin(), c.window.end(), store->DaySynthesis.begin());
        EventDetection(*store);

        ASSERT_EQ(store->EventCount, static_cast<int32_t>(c.eventOffsets.size()));
        for (std::size_t p = 0; p < c.eventOffsets.size(); ++p) {
            EXPECT_EQ(store->EventDay[p + 1], 1000.0 + c.eventOffsets[p]);
            EXPECT_EQ(store->LevelForecast.Row(1)[p + 1], c.window[c.eventOffsets[p]]);
        }
        EXPECT_EQ(store->EventDay[store->EventCount + 1], 0.0);
        // The whole tail of EventDay is cleared, not just the entry after the last event.
        EXPECT_EQ(store->EventDay.back(), 0.0);
    }
}

// The failure is checked on one thread and on three.
TEST(WindowSynthesisFailure, NoPeakFailsAtTheFirstDayAndLeavesTheEventsAlone) {
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        PhaseWorkers workers(threads);
        RunContext ctx{.workers = &workers};
        auto store = std::make_unique<WorkStore>();
        SetInputs(*store, {10, 20}, {0, 0}, 90, 0);
        store->PeakCount = 0;
        store->EventCount = 2;
        store->EventDay[1] = 33;
        store->EventDay[2] = 44;
        store->DaySynthesis[5] = 1.0;
        // WindowStart is already set and the window entries are already cleared when the first day
        // fails. EventDetection is not reached, so the earlier events stay.
        EXPECT_THROW(WindowSynthesis(*store, ctx), InvalidOpError);
        EXPECT_EQ(store->WindowStart, 20);
        EXPECT_EQ(store->DaySynthesis[5], 0.0);
        EXPECT_EQ(store->EventCount, 2);
        EXPECT_EQ(store->EventDay[1], 33);
        EXPECT_EQ(store->EventDay[2], 44);

        // An empty window computes nothing, so it cannot fail.
        store->EndDay = 19;
        EXPECT_NO_THROW(WindowSynthesis(*store, ctx));
        EventDetection(*store);
        EXPECT_EQ(store->EventCount, 0);
    }
}

// Cosine sums of bins 1..100 that add up beyond the double range at day 0
// alone (a sum of 100 cosines is 99.93 at day 1): the days after it succeed,
// so threads ahead of the failing day have written theirs.
TEST(WindowSynthesisFailure, OverflowAtOneDayLeavesTheDaysBeforeItForAnyThreadCount) {
    // Each call builds a fresh store, so every thread count starts from the same inputs.
    auto prepare = [] {
        auto store = std::make_unique<WorkStore>();
        std::vector<Peak> peaks;
        for (int32_t b = 1; b <= 100; ++b)
            peaks.push_back({b, 0.0, 1.7976931348623157e308 / 99.97});
        SetPeaks(*store, peaks);
        // The window runs from -1500 to 1500, so day 0 lies at offset 1500.
        SetInputs(*store, {-1500}, {0}, 1500, 0);
        return store;
    };
    auto sequential = prepare();
    EXPECT_THROW(Synthesis(*sequential, 0), OverflowError);
    EXPECT_NO_THROW(Synthesis(*sequential, 1));
    EXPECT_NO_THROW(Synthesis(*sequential, -1));
    EXPECT_THROW(WindowSynthesis(*sequential, RunContext{}), OverflowError);
    for (int32_t t = -1500; t < 0; ++t) {
        ASSERT_EQ(sequential->DaySynthesis[t + 1500], StoreDouble(Synthesis(*sequential, t))) << t;
    }
    // Sequentially the phase stops at day 0, so every entry from offset 1500 on stays zero, even
    // though the days after it would succeed.
    for (std::size_t at = 1500; at < sequential->DaySynthesis.size(); ++at) {
        ASSERT_EQ(sequential->DaySynthesis[at], 0.0) << at;
    }

    // The sequential result, the factory and the phase to run are passed together, so runs on
    // other thread counts are checked against the sequential store.
    ExpectSameOverflowOnThreads(*sequential, prepare, [](WorkStore& store, const RunContext& ctx) {
        WindowSynthesis(store, ctx);
    });
}

}  // namespace
}  // namespace torv
