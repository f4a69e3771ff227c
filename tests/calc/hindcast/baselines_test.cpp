#include "calc/hindcast/baselines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace torv {
namespace {

std::vector<int32_t> Every(double step, int count, double jitter = 0) {
    std::vector<int32_t> days;
    for (int i = 0; i < count; ++i) {
        // Up to ±jitter days, from a fixed scramble of i.
        const uint32_t scramble = (static_cast<uint32_t>(i) + 1) * 2654435761u;
        const double shift = jitter * (static_cast<double>(scramble >> 8) / 8388608.0 - 1);
        days.push_back(static_cast<int32_t>(std::lround(1000 + i * step + shift)));
    }
    return days;
}

TEST(Baselines, TheDominantPeriodIsTheFundamental) {
    const struct {
        const char* name;
        std::vector<int32_t> days;
        double period, within;
    } cases[] = {
        // Every harmonic of a regular series is as strong as the period.
        {"every 30 days", Every(30, 40), 30, 0.05},
        {"every 7 days, jittered", Every(7, 80, 1), 7, 0.05},
        {"every 365.25 days, rounded", Every(365.25, 20), 365.25, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto period = DominantPeriod(c.days);
        ASSERT_TRUE(period);
        EXPECT_NEAR(*period, c.period, c.within);
    }
    EXPECT_FALSE(DominantPeriod({5, 5, 6}));
}

TEST(Baselines, AlarmsFromTheLastTrainingEvent) {
    const std::vector<int32_t> training = Every(30, 40);  // the last on day 2170
    // The period's repeats: 2200, 2230, 2260 ... within the days asked.
    EXPECT_EQ(RepeatPeriodAlarms(training, 2201, 2290), (std::vector<int32_t>{2230, 2260, 2290}));
    // The mean interval of 1000, 1010, 1040: 20 days.
    EXPECT_EQ(MeanRateAlarms({1040, 1000, 1010}, 1041, 1100),
              (std::vector<int32_t>{1060, 1080, 1100}));
    // Rows all on one day: an alarm a day.
    EXPECT_EQ(MeanRateAlarms({7, 7, 7}, 8, 10), (std::vector<int32_t>{8, 9, 10}));
    EXPECT_TRUE(MeanRateAlarms({7}, 8, 10).empty());
    EXPECT_TRUE(RepeatPeriodAlarms(training, 2300, 2290).empty());
}

}  // namespace
}  // namespace torv
