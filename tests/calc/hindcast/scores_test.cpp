#include "calc/hindcast/scores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace torv {
namespace {

std::vector<ActualEvent> Actual(std::initializer_list<int32_t> days) {
    std::vector<ActualEvent> events;
    for (const int32_t d : days) events.push_back({d, 1.0});
    return events;
}

std::vector<ForecastEvent> Forecast(std::initializer_list<int32_t> days) {
    std::vector<ForecastEvent> events;
    for (const int32_t d : days) events.push_back({d, 2.0});
    return events;
}

TEST(ScorePeriod, HandComputedCases) {
    const struct {
        const char* name;
        std::vector<ActualEvent> actual;
        std::vector<ForecastEvent> forecast;
        int32_t first, last, tolerance;
        int64_t hits, misses, falseAlarms, alarmDays;
        std::vector<int32_t> matchedForecastDays;
    } cases[] = {
        {"two equally near: the earlier",
         Actual({10}),
         Forecast({12, 8}),
         0,
         20,
         2,
         1,
         0,
         1,
         9,
         {8}},
        {"the nearest, taken once", Actual({10, 11}), Forecast({11}), 0, 20, 1, 1, 1, 0, 3, {11}},
        {"the next actual takes the one left",
         Actual({10, 11}),
         Forecast({9, 12}),
         0,
         20,
         1,
         2,
         0,
         0,
         6,
         {9, 12}},
        {"no tolerance", Actual({10}), Forecast({10, 11}), 0, 20, 0, 1, 0, 1, 2, {10}},
        {"alarms clipped at the period's edge",
         Actual({20}),
         Forecast({19}),
         0,
         20,
         3,
         1,
         0,
         0,
         5,
         {19}},
        {"overlapping alarms count their days once",
         Actual({}),
         Forecast({5, 7}),
         0,
         20,
         2,
         0,
         0,
         2,
         7,
         {}},
        {"out of reach", Actual({3}), Forecast({10}), 0, 20, 3, 0, 1, 1, 7, {}},
        {"no forecast", Actual({3, 4}), Forecast({}), 0, 9, 3, 0, 2, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PeriodScore s = ScorePeriod(c.actual, c.forecast, c.first, c.last, c.tolerance);
        EXPECT_EQ(s.hits, c.hits);
        EXPECT_EQ(s.misses, c.misses);
        EXPECT_EQ(s.falseAlarms, c.falseAlarms);
        EXPECT_EQ(s.alarmDays, c.alarmDays);
        EXPECT_EQ(s.days, c.last - c.first + 1);
        std::vector<int32_t> matched;
        for (const Hit& hit : s.matched) matched.push_back(hit.forecast.day);
        EXPECT_EQ(matched, c.matchedForecastDays);
    }
}

TEST(ScorePeriod, GainsErrorsAndPooling) {
    const PeriodScore a = ScorePeriod(Actual({10, 30}), Forecast({12, 50}), 0, 99, 3);
    // One of two hit under 14 alarm days of 100: 0.5 / 0.14.
    EXPECT_DOUBLE_EQ(a.alarmFraction(), 0.14);
    EXPECT_DOUBLE_EQ(*a.probabilityGain(), 0.5 / 0.14);
    EXPECT_EQ(*a.meanError(), 2.0);
    EXPECT_EQ(*a.largestError(), 2);
    const PeriodScore none = ScorePeriod(Actual({}), Forecast({5}), 0, 9, 1);
    EXPECT_FALSE(none.probabilityGain());
    EXPECT_FALSE(none.meanError());
    const PeriodScore quiet = ScorePeriod(Actual({5}), Forecast({}), 0, 9, 1);
    EXPECT_FALSE(quiet.probabilityGain());
    // Pooled: the days weigh the fractions.
    const PeriodScore pooled = Pooled({a, none, quiet});
    EXPECT_EQ(pooled.actual, 3);
    EXPECT_EQ(pooled.hits, 1);
    EXPECT_EQ(pooled.days, 120);
    EXPECT_EQ(pooled.alarmDays, 14 + 3);
    EXPECT_DOUBLE_EQ(pooled.alarmFraction(), 17.0 / 120);
}

TEST(Binomial, UpperTailAgainstExactValues) {
    const struct {
        int64_t trials, hits;
        double p, exact;
    } cases[] = {
        {10, 8, 0.5, 0.0546875},
        {20, 3, 0.13, 0.4920422126870556},
        {5, 5, 0.1, 1e-05},
        {2000, 300, 0.13, 0.004922599768910635},
        {161, 40, 0.1, 4.935049728384769e-08},
        {10, 0, 0.3, 1.0},
        {10, 11, 0.3, 0.0},
        {10, 1, 0.0, 0.0},
        {10, 10, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.trials) + " " + std::to_string(c.hits));
        EXPECT_NEAR(BinomialUpperTail(c.trials, c.hits, c.p), c.exact, c.exact * 1e-9);
    }
    // Near the ends of p, against closed forms.
    EXPECT_NEAR(BinomialUpperTail(20000, 20000, 1 - 1e-9), std::pow(1 - 1e-9, 20000), 1e-12);
    EXPECT_NEAR(BinomialUpperTail(20000, 1, 1e-9), -std::expm1(20000 * std::log1p(-1e-9)), 1e-18);
    // P(X >= 9) = 11/1024 is the first at or below 5% for ten fair coins.
    EXPECT_EQ(HitsBeyondChance(10, 0.5), 9);
    EXPECT_EQ(HitsBeyondChance(10, 0.0), 1);
    EXPECT_EQ(HitsBeyondChance(10, 1.0), 11);
    // 20 trials of p = 0.13: P(X >= 6) = 0.037, P(X >= 5) = 0.108.
    EXPECT_EQ(HitsBeyondChance(20, 0.13), 6);
}

}  // namespace
}  // namespace torv
