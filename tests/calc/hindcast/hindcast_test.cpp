#include "calc/hindcast/hindcast.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "calc/base/errors.h"
#include "calc/base/run_limits.h"

namespace torv {
namespace {

constexpr double kFirstDay = 42000;  // 27.12.2014

/// `count` events `spacing` days apart, values alternating 5 and 4.5.
RunInput Periodic(int count, int spacing, double endAfter) {
    RunInput input;
    for (int i = 0; i < count; ++i) {
        input.rows.push_back({kFirstDay + i * spacing, i % 2 ? 4.5 : 5.0});
    }
    input.endDate = input.rows.back().dateTime + endAfter;
    return input;
}

/// `count` events on distinct days drawn from a small linear congruential
/// generator, in date order, over about the same span.
RunInput RandomDates(int count, int span, uint32_t seed, double endAfter) {
    std::vector<bool> taken(static_cast<std::size_t>(span), false);
    RunInput input;
    uint32_t state = seed * 2654435761u + 1;
    for (int placed = 0; placed < count;) {
        state = state * 1664525u + 1013904223u;
        const auto day = static_cast<int>((state >> 8) % static_cast<uint32_t>(span));
        if (taken[static_cast<std::size_t>(day)]) continue;
        taken[static_cast<std::size_t>(day)] = true;
        ++placed;
    }
    for (int day = 0, i = 0; day < span; ++day) {
        if (taken[static_cast<std::size_t>(day)])
            input.rows.push_back({kFirstDay + day, 4.0 + (i++ % 4) * 0.5});
    }
    input.endDate = input.rows.back().dateTime + endAfter;
    return input;
}

TEST(PlanHindcast, OriginsTrainOnTheRowsBeforeThemInTableOrder) {
    RunInput input = Periodic(20, 10, 25);
    // Out of date order in the table: the training rows keep the table's.
    std::swap(input.rows[2], input.rows[5]);
    const HindcastPlan plan = PlanHindcast(input, {.origins = 3});
    ASSERT_EQ(plan.origins.size(), 3u);
    EXPECT_EQ(plan.periodDays, 25);
    EXPECT_EQ(plan.shortfall, "");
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
        ASSERT_FALSE(origin.actual.empty());
        EXPECT_EQ(origin.actual.front().day, RowDayIndex(origin.cutDate));
        const RunInput run = origin.Input(7.5);
        EXPECT_EQ(EndDayIndex(run.endDate), origin.endDay);
        EXPECT_EQ(run.threshold, 7.5);
    }
    // The last origin's period stops at the last row.
    EXPECT_EQ(plan.origins.back().endDay, lastDay);
}

TEST(PlanHindcast, FewerOriginsOrNoneSaySo) {
    const RunInput input = Periodic(12, 10, 25);
    const HindcastPlan plan = PlanHindcast(input, {.origins = 10});
    EXPECT_EQ(plan.origins.size(), 6u);
    EXPECT_EQ(plan.shortfall,
              "Поставлено 6 точек проверки из 10: во второй половине истории, где они ставятся, "
              "подходящих дат только 6");
    // Periods too short to hold a held-out row.
    const RunInput sparse = Periodic(12, 10, 5);
    EXPECT_THROW(
        {
            try {
                PlanHindcast(sparse, {});
            } catch (const CapacityError& e) {
                EXPECT_EQ(std::string(e.message()),
                          "Проверка на истории невозможна: во второй половине истории, где они "
                          "ставятся, подходящих дат только 6, и у 6 точек в периоде проверки (5 "
                          "дней) нет ни одного события истории");
                throw;
            }
        },
        CapacityError);
    EXPECT_THROW(PlanHindcast(Periodic(12, 10, 1), {}), CapacityError);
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
        const RunRecord& got = *result.origins[i].record;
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

TEST(RunHindcast, APeriodicHistoryBeatsChanceAndRandomDatesDoNot) {
    const HindcastResult periodic = RunHindcast(Periodic(60, 30, 45), {}, {}, 0);
    EXPECT_LT(periodic.pValue, 0.01);
    EXPECT_GT(*periodic.pooled.probabilityGain(), 2.0);
    EXPECT_GT(periodic.areaSkillScore, 0.7);
    int chance = 0;
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        const HindcastResult random = RunHindcast(RandomDates(60, 1770, seed, 45), {}, {}, 0);
        if (random.pValue > 0.05) ++chance;
    }
    EXPECT_GE(chance, 2);
}

TEST(RunHindcast, ACancelStopsIt) {
    std::atomic<bool> cancel{true};
    EXPECT_THROW(RunHindcast(Periodic(30, 30, 60), {.origins = 4}, {}, 1, {{}, &cancel}),
                 RunCancelled);
}

}  // namespace
}  // namespace torv
