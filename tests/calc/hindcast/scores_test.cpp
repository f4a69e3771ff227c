/*
 * Checks how hindcast scores are computed. ScorePeriod pairs each actual event day with a free
 * forecast day within the tolerance. It counts hits, misses and false alarms, and the days covered
 * by the forecasts' alarm windows within the period. A PeriodScore then yields the alarm fraction
 * and the mean and largest timing error, and Pooled sums several periods. MatchDays is tested
 * alone for which forecast each actual day takes.
 */
#include "calc/hindcast/scores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace torv {
namespace {

// Actual events all get value 1.0 and Forecast events 2.0, so only the days differ between cases.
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
        // Alarm days are the union of each forecast's day ± tolerance, clipped to first..last.
        // Forecasts 12 and 8 with tolerance 2 cover 10..14 and 6..10, which makes 6..14, or 9
        // days. Forecast 19 with tolerance 3 covers 16..22, which is clipped at 20 to 5 days.
        const PeriodScore s = ScorePeriod(c.actual, c.forecast, c.first, c.last, c.tolerance);
        EXPECT_EQ(s.hits, c.hits);
        EXPECT_EQ(s.misses, c.misses);
        EXPECT_EQ(s.falseAlarms, c.falseAlarms);
        EXPECT_EQ(s.alarmDays, c.alarmDays);
        // Both ends of the period count, so 0..20 is 21 days.
        EXPECT_EQ(s.days, c.last - c.first + 1);
        std::vector<int32_t> matched;
        for (const Hit& hit : s.matched) matched.push_back(hit.forecast.day);
        EXPECT_EQ(matched, c.matchedForecastDays);
    }
}

TEST(ScorePeriod, ErrorsGainsAndPooling) {
    // The alarm windows 9..15 and 47..53 make 14 days. Only actual 10 is hit, by forecast 12, so
    // the mean and largest error are both 2.
    const PeriodScore a = ScorePeriod(Actual({10, 30}), Forecast({12, 50}), 0, 99, 3);
    // One of two hit under 14 alarm days of 100: 0.5 / 0.14.
    EXPECT_DOUBLE_EQ(a.alarmFraction(), 0.14);
    EXPECT_EQ(*a.meanError(), 2.0);
    EXPECT_EQ(*a.largestError(), 2);
    const PeriodScore none = ScorePeriod(Actual({}), Forecast({5}), 0, 9, 1);
    EXPECT_FALSE(none.meanError());
    const PeriodScore quiet = ScorePeriod(Actual({5}), Forecast({}), 0, 9, 1);
    // Against the hits random alarms expect: 1 for as many, none for none.
    EXPECT_DOUBLE_EQ(*GainOver(2, 0.5), 4.0);
    EXPECT_FALSE(GainOver(0, 0));
    // Pooled: the days weigh the fractions.
    const PeriodScore pooled = Pooled({a, none, quiet});
    EXPECT_EQ(pooled.actual, 3);
    EXPECT_EQ(pooled.hits, 1);
    EXPECT_EQ(pooled.days, 120);
    EXPECT_EQ(pooled.alarmDays, 14 + 3);
    EXPECT_DOUBLE_EQ(pooled.alarmFraction(), 17.0 / 120);
}

TEST(MatchDays, SameDaysGoInTheirOrderAndTakenOnesAreSkipped) {
    const struct {
        const char* name;
        std::vector<int32_t> actual, forecast;
        int32_t tolerance;
        // Pairs are (actual index, forecast index) in the order found. In the third case, actual
        // 12 finds forecast 11 taken and goes on to 14, which is two days off and still within
        // reach.
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
    } cases[] = {
        {"two forecasts on the nearest day before: the first", {10}, {8, 8, 12}, 2, {{0, 0}}},
        {"the next actual takes the second of that day", {10, 10}, {8, 8}, 2, {{0, 0}, {1, 1}}},
        {"a taken one is passed over for a farther free one",
         {10, 11, 12},
         {9, 11, 14},
         2,
         {{0, 0}, {1, 1}, {2, 2}}},
        {"the day itself before either side", {10}, {9, 10, 11}, 1, {{0, 1}}},
        {"nothing within reach", {10}, {7, 13}, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> taken(c.forecast.size());
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        EXPECT_EQ(MatchDays(c.actual, c.forecast, c.tolerance, taken, &pairs),
                  static_cast<int64_t>(c.pairs.size()));
        EXPECT_EQ(pairs, c.pairs);
    }
}

}  // namespace
}  // namespace torv
