#include "calc/hindcast/chance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "calc/hindcast/scores.h"
#include "calc/parallel/worker_pool.h"

namespace torv {
namespace {

/// `count` days from `first`, `step` apart.
std::vector<int32_t> Spaced(int32_t first, int32_t step, int count) {
    std::vector<int32_t> days;
    for (int i = 0; i < count; ++i) days.push_back(first + i * step);
    return days;
}

ChancePeriod Period(int32_t first, int32_t last, std::vector<int32_t> actual,
                    std::vector<int32_t> alarms) {
    return {first, last, std::move(actual), {std::move(alarms)}};
}

TEST(DrawChance, RandomAlarmsHitAsOftenAsExactlyComputed) {
    // Alarms shifted together by a uniform number of days: where neither
    // the alarms' nor the events' reaches overlap, each alarm reaches an
    // event on 2T + 1 of the shifts (fewer at an edge), so the hit
    // probabilities are exact.
    const struct {
        const char* name;
        ChancePeriod period;
        int32_t alarms, tolerance;
        double expected;
    } cases[] = {
        {"one alarm, one event", Period(0, 99, {50}, {30}), 1, 2, 5.0 / 100},
        {"one alarm, three events", Period(0, 199, {20, 100, 180}, {7}), 1, 3, 3 * 7.0 / 200},
        {"an event at the edge: its reach is cut", Period(0, 99, {0}, {60}), 1, 2, 3.0 / 100},
        {"six alarms 15 days apart, one event", Period(0, 99, {50}, Spaced(5, 15, 6)), 6, 2,
         6 * 5.0 / 100},
        {"the first two of six", Period(0, 99, {50}, Spaced(5, 15, 6)), 2, 2, 2 * 5.0 / 100},
        {"no tolerance", Period(10, 59, {30}, Spaced(10, 10, 4)), 4, 0, 4.0 / 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChanceDraws draws =
            DrawChance({c.period}, {{0, {c.alarms}}}, c.tolerance, 20000, nullptr);
        // Four standard errors of a mean of 20000 draws.
        const double error = 4 * std::sqrt(c.expected / 20000);
        EXPECT_NEAR(draws.MeanHits(0), c.expected, error);
        // One hit or more: the share of draws that hit, corrected by one.
        if (c.period.actual.size() == 1) {
            EXPECT_NEAR(draws.PValue(0, 1), c.expected, error);
        }
        EXPECT_EQ(draws.PValue(0, 0), 1.0);
    }
}

TEST(DrawChance, AlarmsKeepTheirSpacingAndAreScoredAsAForecastIs) {
    // Every day alarmed: one alarm a day, so of two events on one day only
    // one is hit.
    const ChancePeriod full = Period(0, 9, {1, 1, 5}, Spaced(0, 1, 10));
    const ChanceDraws all = DrawChance({full}, {{0, {10}}, {0, {20}}, {0, {2}}}, 0, 50, nullptr);
    for (int d = 0; d < all.draws; ++d) {
        EXPECT_EQ(all.hits[0][d], 2);
        EXPECT_EQ(all.alarmDays[0][d], 10);
        // More alarms asked for than there are: all of them.
        EXPECT_EQ(all.alarmDays[1][d], 10);
        // The first two, neighbours, stay neighbours (or wrap round).
        EXPECT_EQ(all.alarmDays[2][d], 2);
        EXPECT_LE(all.hits[2][d], 2);
    }
    // Two alarms 10 days apart with ±2 days never overlap: 10 alarm days in
    // every draw but those that push one to an edge.
    const ChanceDraws apart =
        DrawChance({Period(0, 99, {}, {40, 50})}, {{0, {2}}}, 2, 200, nullptr);
    for (int d = 0; d < apart.draws; ++d) EXPECT_GE(apart.alarmDays[0][d], 6);
    EXPECT_GT(apart.MeanAlarmDays(0), 9.5);
    // A period left out (no alarms) adds nothing to the pool.
    const ChanceDraws pooled =
        DrawChance({full, Period(20, 29, {25}, {20})}, {{0, {10, 0}}}, 0, 10, nullptr);
    EXPECT_EQ(pooled.MeanHits(0), 2.0);
    EXPECT_EQ(pooled.MeanAlarmDays(0), 10.0);
}

TEST(DrawChance, TheSameDrawsOnAnyNumberOfThreads) {
    const std::vector<ChancePeriod> periods{
        {0, 199, {3, 40, 41, 150}, {Spaced(5, 9, 20), {100, 3}}},
        {200, 320, {250, 300}, {Spaced(201, 2, 60), {202}}}};
    const std::vector<AlarmSet> sets{{0, {5, 3}}, {0, {40, 0}}, {1, {1, 60}}};
    const ChanceDraws alone = DrawChance(periods, sets, 3, 600, nullptr);
    WorkerPool pool(3);
    const ChanceDraws shared = DrawChance(periods, sets, 3, 600, &pool);
    EXPECT_EQ(alone.hits, shared.hits);
    EXPECT_EQ(alone.alarmDays, shared.alarmDays);
}

TEST(Quantile, NearestRank) {
    EXPECT_EQ(Quantile({5, 1, 4, 2, 3}, 0.05), 1);
    EXPECT_EQ(Quantile({5, 1, 4, 2, 3}, 0.95), 5);
    EXPECT_EQ(Quantile({5, 1, 4, 2, 3}, 0.5), 3);
    EXPECT_EQ(Quantile({}, 0.5), 0);
}

}  // namespace
}  // namespace torv
