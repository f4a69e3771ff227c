#pragma once

// Helpers shared by the tests of the calculation phases.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "calc/base/errors.h"
#include "calc/base/run_context.h"
#include "calc/parallel/phase_workers.h"
#include "calc/store/work_store.h"

namespace torv::testing {

inline uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

/// Index of the first entry where two arrays differ in any bit, or -1.
inline int64_t FirstDifference(const double* a, const double* b, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        if (Bits(a[i]) != Bits(b[i])) return i;
    }
    return -1;
}

template <class T>
int64_t FirstDifference(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) return static_cast<int64_t>(i);
    }
    return -1;
}

/// Every store and count of two work stores, bit for bit.
inline void ExpectSameStores(const WorkStore& a, const WorkStore& b) {
    EXPECT_EQ(a.InputCount, b.InputCount);
    EXPECT_EQ(a.PeakCount, b.PeakCount);
    EXPECT_EQ(a.EventCount, b.EventCount);
    EXPECT_EQ(a.WindowStart, b.WindowStart);
    EXPECT_EQ(FirstDifference(a.CosSum, b.CosSum), -1) << "CosSum";
    EXPECT_EQ(FirstDifference(a.SinSum, b.SinSum), -1) << "SinSum";
    EXPECT_EQ(FirstDifference(a.Amplitude, b.Amplitude), -1) << "Amplitude";
    EXPECT_EQ(FirstDifference(a.PeakBin, b.PeakBin), -1) << "PeakBin";
    EXPECT_EQ(FirstDifference(a.DaySynthesis, b.DaySynthesis), -1) << "DaySynthesis";
    EXPECT_EQ(FirstDifference(a.EventDay, b.EventDay), -1) << "EventDay";
    EXPECT_EQ(FirstDifference(a.EventTotal, b.EventTotal), -1) << "EventTotal";
    for (int level = 1; level <= kLevelCount; ++level) {
        EXPECT_EQ(FirstDifference(a.LevelForecast.Row(level), b.LevelForecast.Row(level),
                                  a.LevelForecast.Entries() + 1),
                  -1)
            << "LevelForecast row " << level;
    }
    for (int row = 2; row <= kLevelCount + 1; ++row) {
        EXPECT_EQ(FirstDifference(a.LevelSeries.Row(row), b.LevelSeries.Row(row),
                                  a.LevelSeries.Entries() + 1),
                  -1)
            << "LevelSeries row " << row;
    }
}

/// Writes the input rows of a run as the run driver leaves them.
inline void SetInputs(WorkStore& store, const std::vector<int32_t>& days,
                      const std::vector<double>& values, int32_t endDay, double threshold) {
    store.InputCount = static_cast<int32_t>(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        store.DayIndex[i + 1] = days[i];
        store.Value[i + 1] = values[i];
    }
    store.EndDay = endDay;
    store.Threshold = threshold;
}

/// A phase that overflowed when run in order overflows the same way on 2, 3
/// and 5 threads and leaves the same stores. `prepare()` makes the store the
/// phase starts from; `phase(store, context)` runs it.
template <class Prepare, class Phase>
void ExpectSameOverflowOnThreads(const WorkStore& sequential, Prepare&& prepare, Phase&& phase) {
    for (int threads : {2, 3, 5}) {
        SCOPED_TRACE(threads);
        PhaseWorkers workers(threads);
        RunContext parallel{.workers = &workers};
        auto store = prepare();
        EXPECT_THROW(phase(*store, parallel), OverflowError);
        ExpectSameStores(sequential, *store);
    }
}

}  // namespace torv::testing
