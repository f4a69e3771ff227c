#include "form/hindcast_text.h"

#include <gtest/gtest.h>

namespace torv {
namespace {

const RegionalSettings kRussian{};

HindcastResult Pooled(int64_t actual, int64_t hits, int64_t forecast, int64_t alarmDays,
                      int64_t days, double pValue) {
    HindcastResult result;
    result.pooled.actual = actual;
    result.pooled.hits = hits;
    result.pooled.misses = actual - hits;
    result.pooled.forecast = forecast;
    result.pooled.alarmDays = alarmDays;
    result.pooled.days = days;
    result.pValue = pValue;
    return result;
}

TEST(HindcastText, TheSentenceOfThePooledResult) {
    const struct {
        HindcastResult result;
        int32_t tolerance;
        const char* sentence;
    } cases[] = {
        {Pooled(10, 8, 12, 13, 100, 0.00004), 3,
         "Совпало 8 из 10 событий (±3 дня) при тревоге 13% дней — в 6,2 раза чаще случайного; "
         "вероятность случайно получить не меньше: 0,00004"},
        {Pooled(21, 1, 1, 1, 1000, 0.2), 1,
         "Совпало 1 из 21 события (±1 день) при тревоге <1% дней — в 47,6 раза чаще "
         "случайного; вероятность случайно получить не меньше: 0,20"},
        {Pooled(5, 2, 9, 40, 100, 0.66), 0,
         "Совпало 2 из 5 событий (±0 дней) при тревоге 40% дней — как у случайных тревог; "
         "вероятность случайно получить не меньше: 0,66"},
        {Pooled(4, 0, 0, 0, 50, 1), 3,
         "Совпало 0 из 4 событий (±3 дня): прогноз не дал ни одного события в периодах проверки"},
        {Pooled(0, 0, 3, 9, 50, 1), 3, "В периодах проверки нет событий истории"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HindcastSummary(c.result, c.tolerance, kRussian), c.sentence);
    }
}

TEST(HindcastText, Probabilities) {
    const struct {
        double p;
        const char* text;
    } cases[] = {
        {1, "1,00"},         {0.0512, "0,05"},     {0.0104, "0,01"},
        {0.0096, "0,01"},    {0.002, "0,002"},     {0.00004, "0,00004"},
        {4.6e-5, "0,00005"}, {1.2e-6, "0,000001"}, {3e-9, "меньше 0,000001"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProbabilityText(c.p, kRussian), c.text) << c.p;
}

}  // namespace
}  // namespace torv
