#include "calc/hindcast/hindcast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

#include "calc/base/errors.h"
#include "calc/base/run_limits.h"
#include "support/null_histories.h"
#include "support/periodic_history.h"

namespace torv {
namespace {

using testing::kFirstDay;
using testing::Periodic;

TEST(PlanHindcast, OriginsTrainOnTheRowsBeforeThemInTableOrder) {
    RunInput input = Periodic(20, 10, 25);
    // Out of date order in the table: the training rows keep the table's.
    std::swap(input.rows[2], input.rows[5]);
    const HindcastPlan plan = PlanHindcast(input, {.origins = 3});
    ASSERT_EQ(plan.origins.size(), 3u);
    EXPECT_EQ(plan.periodDays, 25);
    // As many origins as asked, no period cut.
    EXPECT_EQ(static_cast<int>(plan.origins.size()), plan.asked);
    EXPECT_TRUE(std::none_of(plan.origins.begin(), plan.origins.end(),
                             [](const HindcastOrigin& o) { return o.cut; }));
    const int32_t lastDay = RowDayIndex(input.rows.back().dateTime);
    for (const HindcastOrigin& origin : plan.origins) {
        std::vector<InputRow> before;
        for (const InputRow& row : input.rows) {
            if (row.dateTime < origin.cutDate) before.push_back(row);
        }
        EXPECT_EQ(origin.training, before);
        EXPECT_GE(origin.training.size(), 10u);
        EXPECT_EQ(origin.startDay, RowDayIndex(origin.training.back().dateTime));
        EXPECT_EQ(origin.endDay, std::min(origin.startDay + 25, lastDay));
        // Scored: the days a forecast can fall on.
        EXPECT_EQ(origin.firstDay, origin.startDay + 1);
        EXPECT_LE(origin.lastDay, origin.endDay - 1);
        ASSERT_FALSE(origin.actual.empty());
        EXPECT_EQ(origin.actual.front().day, RowDayIndex(origin.cutDate));
        const RunInput run = origin.Input(7.5);
        EXPECT_EQ(EndDayIndex(run.endDate), origin.endDay);
        EXPECT_EQ(run.threshold, 7.5);
    }
    // The last origin's period stops at the last row.
    EXPECT_EQ(plan.origins.back().endDay, lastDay);
}

TEST(ScoreHindcast, TheAreaFollowsTheThresholdsWhereAlarmFractionsTie) {
    // One origin of 21 days, tolerance 3: maxima on days 8 and 12 (3) and 10
    // (1), events on days 9, 10 and 11. Both thresholds alarm 11 of the 21
    // days; threshold 1 misses none, threshold 3 one of three.
    HindcastResult result;
    HindcastOrigin origin;
    origin.firstDay = 0;
    origin.lastDay = 20;
    origin.actual = {{9, 1}, {10, 1}, {11, 1}};
    result.plan.origins = {origin};
    OriginResult run;
    run.maxima = {{8, 3}, {10, 1}, {12, 3}};
    result.origins = {run};
    ScoreHindcast(result, 3);
    ASSERT_EQ(result.errorDiagram.size(), 2u);
    EXPECT_DOUBLE_EQ(result.errorDiagram[0].alarmFraction, 11.0 / 21);
    EXPECT_DOUBLE_EQ(result.errorDiagram[1].alarmFraction, 11.0 / 21);
    EXPECT_DOUBLE_EQ(result.errorDiagram[0].missRate, 0);
    EXPECT_DOUBLE_EQ(result.errorDiagram[1].missRate, 1.0 / 3);
    // (0, 1) to (11/21, 1/3) to (11/21, 0) to (1, 0).
    const double x = 11.0 / 21;
    EXPECT_DOUBLE_EQ(result.areaSkillScore, 1 - x * (1 + 1.0 / 3) / 2);
    // Random alarms at each threshold, from none, the highest first: the
    // best 5% of draws miss no more than their mean, at the same fraction.
    ASSERT_EQ(result.chanceEdge.size(), 3u);
    ASSERT_EQ(result.chanceMean.size(), 3u);
    EXPECT_EQ(result.chanceEdge.front(), (std::pair<double, double>{0.0, 1.0}));
    for (std::size_t t = 1; t < 3; ++t) {
        EXPECT_LE(result.chanceEdge[t].second, result.chanceMean[t].second);
        EXPECT_EQ(result.chanceEdge[t].first, result.chanceMean[t].first);
    }
    // Two alarms of ±3 days somewhere in 21 days: a fraction below 14/21.
    EXPECT_LT(result.chanceMean[1].first, 14.0 / 21);
    EXPECT_LE(result.areaSkillBand.first, result.areaSkillBand.second);
}

TEST(RunHindcast, EveryOriginIsThePlainRunOnItsRows) {
    const RunInput input = Periodic(30, 30, 60);
    const HindcastResult result = RunHindcast(input, {.origins = 4}, {}, 2);
    ASSERT_EQ(result.origins.size(), 4u);
    RunSession plain;
    for (std::size_t i = 0; i < result.origins.size(); ++i) {
        SCOPED_TRACE(i);
        plain.Run(result.plan.origins[i].Input(input.threshold));
        const RunRecord& expected = *plain.Record();
        const OriginResult& got = result.origins[i];
        EXPECT_EQ(got.windowStart, expected.windowStart);
        EXPECT_EQ(got.windowSynthesis, expected.windowSynthesis);
        ASSERT_EQ(got.events.size(), expected.events.size());
        for (std::size_t e = 0; e < got.events.size(); ++e) {
            EXPECT_EQ(got.events[e].day, expected.events[e].day);
            EXPECT_EQ(got.events[e].levels, expected.events[e].levels);
        }
    }
    // The error diagram runs from all maxima to the highest alone, and at
    // the lowest threshold holds the current one's events and more.
    ASSERT_FALSE(result.errorDiagram.empty());
    EXPECT_GE(result.errorDiagram.front().alarmFraction, result.pooled.alarmFraction());
    for (std::size_t p = 1; p < result.errorDiagram.size(); ++p) {
        EXPECT_LT(result.errorDiagram[p - 1].threshold, result.errorDiagram[p].threshold);
        EXPECT_GE(result.errorDiagram[p - 1].alarmFraction, result.errorDiagram[p].alarmFraction);
        EXPECT_LE(result.errorDiagram[p - 1].missRate, result.errorDiagram[p].missRate);
    }
}

TEST(PlanHindcast, EachHeldOutRowIsScoredOnce) {
    // Origins about 50 days apart, periods of 200 days: every period but the
    // last is cut where the next origin begins.
    RunInput input = Periodic(100, 10, 200);
    // Two rows on one day: a cut between them leaves the day to the next.
    input.rows.push_back({kFirstDay + 735 + 0.5, 4.0});
    std::stable_sort(input.rows.begin(), input.rows.end(),
                     [](const InputRow& a, const InputRow& b) { return a.dateTime < b.dateTime; });
    const HindcastPlan plan = PlanHindcast(input, {});
    ASSERT_EQ(plan.origins.size(), 10u);
    std::vector<int32_t> scored;
    for (std::size_t k = 0; k < plan.origins.size(); ++k) {
        SCOPED_TRACE(k);
        const HindcastOrigin& o = plan.origins[k];
        EXPECT_EQ(o.endDay, std::min(o.startDay + 200, RowDayIndex(input.rows.back().dateTime)));
        for (const ActualEvent& a : o.actual) {
            EXPECT_GE(a.day, o.firstDay);
            EXPECT_LE(a.day, o.lastDay);
            scored.push_back(a.day);
        }
        if (k + 1 < plan.origins.size()) {
            // Cut the day before the next origin's cut row: no period ends on
            // the day of a row it was cut at.
            EXPECT_TRUE(o.cut);
            EXPECT_EQ(o.lastDay, RowDayIndex(plan.origins[k + 1].cutDate) - 1);
        }
    }
    EXPECT_FALSE(plan.origins.back().cut);
    std::vector<int32_t> distinct = scored;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(scored.size(), distinct.size());
    // Ten origins as asked, the periods of all but the last cut.
    EXPECT_EQ(plan.origins.size(), 10u);
    EXPECT_LE(plan.asked, 10);
    EXPECT_EQ(std::count_if(plan.origins.begin(), plan.origins.end(),
                            [](const HindcastOrigin& o) { return o.cut; }),
              9);
}

TEST(RunHindcast, HistoriesWithoutStructureScoreAsChance) {
    // A few histories of 60 events on random days and of a Poisson process,
    // each scored at alarm fractions of 10%, 25% and 50%: random alarms
    // scored as the forecast is make p < 0.05 rare and the gain about 1.
    // (make bench runs 100 histories of each with the default 10 origins.)
    std::vector<double> pValues;
    std::vector<double> gains;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        for (const RunInput& input : {testing::RandomDayHistory(60, 1770, seed, 365),
                                      testing::PoissonHistory(60, 30, seed, 365)}) {
            // Five origins each, to keep the runs few.
            HindcastResult result = RunHindcast(input, {.origins = 5, .periodDays = {}}, {}, 0);
            // Each held-out row once.
            std::set<int32_t> days;
            for (const HindcastOrigin& o : result.plan.origins) {
                for (const ActualEvent& a : o.actual) days.insert(a.day);
            }
            EXPECT_EQ(result.pooled.actual, static_cast<int64_t>(days.size()));
            for (const double fraction : {0.10, 0.25, 0.50}) {
                testing::ScoreAtMaximum(result, testing::MaximumForFraction(result, fraction), 3);
                pValues.push_back(result.pValue);
                if (result.probabilityGain) gains.push_back(*result.probabilityGain);
            }
        }
    }
    const auto significant =
        std::count_if(pValues.begin(), pValues.end(), [](double p) { return p < 0.05; });
    // About one in 20 by chance; a few of 24 at most.
    EXPECT_LE(significant, 2);
    double mean = 0;
    for (const double g : gains) mean += g / static_cast<double>(gains.size());
    // The gain of one check spreads by about 0.3 here.
    EXPECT_NEAR(mean, 1.0, 0.2);
}

TEST(RunHindcast, APeriodicHistoryBeatsChanceAndRepeatingThePeriodDoesAsWell) {
    const HindcastResult periodic = RunHindcast(Periodic(60, 30, 45), {}, {}, 0);
    EXPECT_LT(periodic.pValue, 0.01);
    EXPECT_GT(*periodic.probabilityGain, 2.0);
    EXPECT_GT(periodic.areaSkillScore, periodic.areaSkillBand.second);
    ASSERT_EQ(periodic.baselines.size(), 3u);
    const BaselineScore& random = periodic.baselines[0];
    const BaselineScore& repeat = periodic.baselines[1];
    EXPECT_EQ(random.kind, Baseline::Random);
    EXPECT_DOUBLE_EQ(*random.probabilityGain, 1.0);
    EXPECT_EQ(random.alarms, periodic.pooled.forecast);
    EXPECT_EQ(repeat.kind, Baseline::RepeatPeriod);
    EXPECT_EQ(repeat.hits, static_cast<double>(periodic.pooled.actual));
    EXPECT_TRUE(AsGoodAs(repeat, periodic));
    EXPECT_LT(*repeat.pValue, 0.01);
    EXPECT_EQ(periodic.baselines[2].kind, Baseline::MeanRate);
}

TEST(ChooseThreshold, ChosenOnTheEarlierHalfScoredOnTheLater) {
    const HindcastResult result = RunHindcast(Periodic(60, 30, 100), {.origins = 6}, {}, 0);
    const auto choice = ChooseThreshold(result, 3);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->earlierOrigins, 3);
    EXPECT_EQ(choice->laterOrigins, 3);
    // The threshold gives the events of the maximum chosen: below it, above
    // every lower maximum.
    EXPECT_LT(choice->threshold, choice->maximum);
    std::vector<PeriodScore> later;
    for (std::size_t k = 0; k < result.origins.size(); ++k) {
        std::vector<ForecastEvent> alarms;
        for (const ForecastEvent& m : result.origins[k].maxima) {
            EXPECT_FALSE(m.total > choice->threshold && m.total < choice->maximum);
            if (m.total > choice->threshold) alarms.push_back(m);
        }
        const HindcastOrigin& o = result.plan.origins[k];
        if (k >= 3) later.push_back(ScorePeriod(o.actual, alarms, o.firstDay, o.lastDay, 3));
    }
    const PeriodScore expected = Pooled(later);
    EXPECT_EQ(choice->later.hits, expected.hits);
    EXPECT_EQ(choice->later.actual, expected.actual);
    EXPECT_EQ(choice->later.alarmDays, expected.alarmDays);
    EXPECT_LT(choice->laterPValue, 0.05);
    EXPECT_FALSE(ChooseThreshold(RunHindcast(Periodic(60, 30, 100), {.origins = 1}, {}, 0), 3));
}

TEST(RunHindcast, ACancelStopsIt) {
    std::atomic<bool> cancel{false};
    int told = 0;
    // Cancelled while the runs go on, as the window's button does.
    const auto progress = [&](int, int) {
        ++told;
        cancel = true;
    };
    EXPECT_THROW(RunHindcast(Periodic(30, 30, 60), {.origins = 4}, {}, 1, {progress, &cancel}),
                 RunCancelled);
    EXPECT_GE(told, 1);
    // On several threads, cancelled when the first origin is done: no
    // further progress is told, and the check ends cancelled.
    for (const int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        cancel = false;
        told = 0;
        int lastDone = -1;
        const auto late = [&](int done, int) {
            ++told;
            lastDone = done;
            if (done >= 1) cancel = true;
        };
        EXPECT_THROW(
            RunHindcast(Periodic(30, 30, 60), {.origins = 4}, {}, threads, {late, &cancel}),
            RunCancelled);
        EXPECT_EQ(lastDone, 1);
        EXPECT_EQ(told, 2);
    }
}

// The origins' sessions share one session's budget for sine/cosine pairs:
// with less room they compute the pairs they cannot keep, to the same bits,
// on any number of threads.
TEST(RunHindcast, TheSameWhateverTheBudgetAndTheThreads) {
    const RunInput input = testing::RandomDayHistory(60, 900, 11, 120);
    // 240000 bytes hold a row's pairs: room for a few rows of each run.
    constexpr std::size_t kRow = 240000;
    const HindcastResult all = RunHindcast(input, {.origins = 5}, {}, 1);
    ASSERT_EQ(all.origins.size(), 5u);
    const struct {
        std::size_t budget;
        int threads;
    } cases[] = {{0, 3}, {kRow * 30, 3}, {kRow * 7, 2}, {512u << 20, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.budget << " bytes, " << c.threads << " threads");
        const HindcastResult got =
            RunHindcast(input, {.origins = 5}, {.angleMemoryBytes = c.budget}, c.threads);
        ASSERT_EQ(got.origins.size(), all.origins.size());
        for (std::size_t i = 0; i < all.origins.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got.origins[i].windowSynthesis, all.origins[i].windowSynthesis);
            ASSERT_EQ(got.origins[i].events.size(), all.origins[i].events.size());
            for (std::size_t e = 0; e < all.origins[i].events.size(); ++e) {
                EXPECT_EQ(got.origins[i].events[e].day, all.origins[i].events[e].day);
                EXPECT_EQ(got.origins[i].events[e].levels, all.origins[i].events[e].levels);
            }
        }
        EXPECT_EQ(got.pValue, all.pValue);
        EXPECT_EQ(got.areaSkillScore, all.areaSkillScore);
    }
}

}  // namespace
}  // namespace torv
