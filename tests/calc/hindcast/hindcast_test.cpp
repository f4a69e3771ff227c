#include "calc/hindcast/hindcast.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(PlanHindcast, WhereOriginsGoAndWhyFewer) {
    RunInput daily = Periodic(40, 1, 10);
    RunInput oneDay = Periodic(20, 0, 10);
    RunInput twice = Periodic(20, 10, 25);
    // Six days, then six more rows within the last two.
    RunInput crowded = Periodic(6, 1, 10);
    for (const double hours : {2.4, 4.8, 7.2, 9.6, 12.0, 24.0}) {
        crowded.rows.push_back({kFirstDay + 5 + hours / 24, 1.0});
    }
    crowded.endDate = crowded.rows.back().dateTime + 10;
    // Every date-time twice: the cuts fall between different ones.
    for (const InputRow row : std::vector<InputRow>(twice.rows)) twice.rows.push_back(row);
    std::stable_sort(twice.rows.begin(), twice.rows.end(),
                     [](const InputRow& a, const InputRow& b) { return a.dateTime < b.dateTime; });
    const struct {
        const char* name;
        RunInput input;
        int origins;
        std::size_t placed;
        /// The training rows of the first and of the last origin.
        std::size_t firstTraining, lastTraining;
        const char* shortfall;
    } cases[] = {
        {"daily rows: the last cut leaves a period too short", daily, 30, 19, 20, 38,
         "Поставлено 19 точек проверки из 30: в истории только 19 подходящих мест для них (во "
         "второй половине истории, с событиями в периоде проверки)"},
        {"more origins than cuts", Periodic(12, 10, 25), 10, 6, 6, 11,
         "Поставлено 6 точек проверки из 10: в истории только 6 подходящих мест для них (во "
         "второй половине истории, с событиями в периоде проверки)"},
        {"one origin: the latest", Periodic(20, 10, 25), 1, 1, 19, 19, ""},
        {"rows of one date-time are never split", twice, 3, 3, 20, 38, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HindcastPlan plan = PlanHindcast(c.input, {.origins = c.origins});
        ASSERT_EQ(plan.origins.size(), c.placed);
        EXPECT_EQ(plan.origins.front().training.size(), c.firstTraining);
        EXPECT_EQ(plan.origins.back().training.size(), c.lastTraining);
        EXPECT_EQ(plan.shortfall, c.shortfall);
        for (const HindcastOrigin& origin : plan.origins) {
            EXPECT_GE(origin.endDay - origin.startDay, 2);
            EXPECT_FALSE(origin.actual.empty());
        }
    }
    const struct {
        const char* name;
        RunInput input;
        const char* message;
    } refused[] = {
        {"all rows on one day", oneDay,
         "Проверка на истории невозможна: во второй половине истории нет двух строк с разной "
         "датой или временем, между которыми встала бы точка проверки"},
        {"periods that hold no row", Periodic(12, 10, 5),
         "Проверка на истории невозможна: ни у одной из 6 возможных точек в периоде проверки (5 "
         "дней) нет ни одного события истории"},
        {"every cut within two days of the last row", crowded,
         "Проверка на истории невозможна: от каждой возможной точки до последней строки меньше "
         "трех дней"},
        {"a period shorter than two days", Periodic(12, 10, 1),
         "Период проверки короче двух дней: прогноз в нем не найдет ни одного события. Задайте "
         "период или дату окончания прогноза позже последней строки"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            PlanHindcast(c.input, {});
            ADD_FAILURE() << "not refused";
        } catch (const CapacityError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(ScoreHindcast, TheAreaFollowsTheThresholdsWhereAlarmFractionsTie) {
    // One origin of 21 days, tolerance 3: maxima on days 8 and 12 (3) and 10
    // (1), events on days 9, 10 and 11. Both thresholds alarm 11 of the 21
    // days; threshold 1 misses none, threshold 3 one of three.
    HindcastResult result;
    HindcastOrigin origin;
    origin.startDay = 0;
    origin.endDay = 20;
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
    // Random alarms of no days never hit; even one hit of three beats them.
    ASSERT_EQ(result.chanceEdge.size(), 101u);
    EXPECT_EQ(result.chanceEdge.front(), (std::pair<double, double>{0.0, 1 - 1.0 / 3}));
    EXPECT_EQ(result.chanceEdge.back(), (std::pair<double, double>{1.0, 0.0}));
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
}

}  // namespace
}  // namespace torv
