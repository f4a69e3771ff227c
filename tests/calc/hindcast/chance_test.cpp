#include "calc/hindcast/chance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "calc/hindcast/scores.h"
#include "calc/parallel/worker_pool.h"

namespace torv {
namespace {

/// The probability that `alarms` alarms on distinct random days of `days`
/// leave none within reach (`reach` days) of one inner event: C(days -
/// reach, alarms) / C(days, alarms).
double NoneInReach(int days, int reach, int alarms) {
    double p = 1;
    for (int i = 0; i < alarms; ++i) p *= double(days - reach - i) / double(days - i);
    return p;
}

TEST(DrawChance, RandomAlarmsHitAsOftenAsExactlyComputed) {
    // Events far apart and from the edges: each alarm's reach is 2T + 1
    // days, so the hit probabilities are exact.
    const struct {
        const char* name;
        ChancePeriod period;
        int32_t alarms, tolerance;
        double expected;
    } cases[] = {
        {"one alarm, one event", {0, 99, {50}}, 1, 2, 5.0 / 100},
        {"one alarm, three events", {0, 199, {20, 100, 180}}, 1, 3, 3 * 7.0 / 200},
        {"an event at the edge: its reach is cut", {0, 99, {0}}, 1, 2, 3.0 / 100},
        {"six alarms, one event", {0, 99, {50}}, 6, 2, 1 - NoneInReach(100, 5, 6)},
        {"no tolerance", {10, 59, {30}}, 4, 0, 4.0 / 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChanceDraws draws = DrawChance({c.period}, {{c.alarms}}, c.tolerance, 20000, nullptr);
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

TEST(DrawChance, AlarmsAreDistinctDaysAndScoredAsAForecastIs) {
    // Every day alarmed: one alarm a day, so of two events on one day only
    // one is hit.
    const ChancePeriod full{0, 9, {1, 1, 5}};
    const ChanceDraws all = DrawChance({full}, {{10}, {20}, {2}}, 0, 50, nullptr);
    for (int d = 0; d < all.draws; ++d) {
        EXPECT_EQ(all.hits[0][d], 2);
        EXPECT_EQ(all.alarmDays[0][d], 10);
        // More alarms than days: the days.
        EXPECT_EQ(all.alarmDays[1][d], 10);
        // Two alarms on distinct days of tolerance 0 cover two days.
        EXPECT_EQ(all.alarmDays[2][d], 2);
        EXPECT_LE(all.hits[2][d], 2);
    }
    // A period left out (no alarms) adds nothing to the pool.
    const ChanceDraws pooled = DrawChance({full, {20, 29, {25}}}, {{10, 0}}, 0, 10, nullptr);
    EXPECT_EQ(pooled.MeanHits(0), 2.0);
    EXPECT_EQ(pooled.MeanAlarmDays(0), 10.0);
}

TEST(DrawChance, TheSameDrawsOnAnyNumberOfThreads) {
    const std::vector<ChancePeriod> periods{{0, 199, {3, 40, 41, 150}}, {200, 320, {250, 300}}};
    const std::vector<AlarmCounts> sets{{5, 3}, {40, 0}, {1, 60}};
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
