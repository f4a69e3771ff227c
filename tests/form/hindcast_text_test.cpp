/*
 * Tests where PlanHindcast places a check's origins in the history and the Russian texts built
 * around a check. HindcastShortfall explains fewer or cut origins, and the capacity refusals cover
 * histories where no origin can be placed. HindcastSummary and HindcastVerdict describe the pooled
 * result against its baselines, followed by ThresholdChoiceText, the baselines table and
 * ProbabilityText. The result tests build HindcastResult values directly through Pooled and Scored
 * instead of running a hindcast, so each sentence is checked against known counts. Every text uses
 * default RegionalSettings, which the expected strings show give a decimal comma.
 */
#include "form/hindcast_text.h"

#include <gtest/gtest.h>

#include "calc/base/errors.h"
#include "calc/hindcast/hindcast.h"
#include "form/error_text.h"
#include "support/periodic_history.h"

namespace torv {
namespace {

using testing::kFirstDay;
using testing::Periodic;

// Where a check's origins go, and what the user reads when they are fewer
// than asked, their periods cut, or the history holds none.
TEST(PlanHindcast, WhereOriginsGoAndWhyFewer) {
    // As the case names show, the second argument of Periodic is the days between rows: 1 gives
    // daily rows and 0 puts every row on one day.
    RunInput daily = Periodic(40, 1, 10);
    RunInput oneDay = Periodic(20, 0, 10);
    RunInput twice = Periodic(20, 10, 25);
    // Six days, then six more rows within the last two.
    RunInput crowded = Periodic(6, 1, 10);
    // The extra rows lie at fractions of the day kFirstDay + 5, the last at 24 hours, which is the
    // start of the next day.
    for (const double hours : {2.4, 4.8, 7.2, 9.6, 12.0, 24.0}) {
        crowded.rows.push_back({kFirstDay + 5 + hours / 24, 1.0});
    }
    // The end date is 10 days after the last extra row.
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
        // Empty when the plan places every origin asked for without cutting any period.
        const char* shortfall;
    } cases[] = {
        {"daily rows: the last cut leaves a period too short", daily, 30, 19, 20, 38,
         "Поставлено 19 точек проверки из 30: в истории только 19 подходящих мест для них (во "
         "второй половине истории, с событиями в периоде проверки). Период проверки обрезан у "
         "18 точек из 19 там, где начинается следующая точка: каждое событие истории "
         "оценивается один раз"},
        // The last row lies on the windows' end day, which no forecast can
        // take: no origin scores it.
        {"more origins than cuts", Periodic(12, 10, 25), 10, 5, 6, 10,
         "Поставлено 5 точек проверки из 10: в истории только 5 подходящих мест для них (во "
         "второй половине истории, с событиями в периоде проверки). Период проверки обрезан у "
         "4 точек из 5 там, где начинается следующая точка: каждое событие истории "
         "оценивается один раз"},
        {"one origin: the latest", Periodic(20, 10, 25), 1, 1, 18, 18, ""},
        {"rows of one date-time are never split", twice, 3, 3, 20, 36, ""},
    };
    // Every placed origin must span at least two days and score at least one actual event,
    // whichever case placed it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HindcastPlan plan = PlanHindcast(c.input, {.origins = c.origins});
        // ASSERT stops the case here, because front() and back() below need the expected number of
        // origins.
        ASSERT_EQ(plan.origins.size(), c.placed);
        EXPECT_EQ(plan.origins.front().training.size(), c.firstTraining);
        EXPECT_EQ(plan.origins.back().training.size(), c.lastTraining);
        EXPECT_EQ(HindcastShortfall(plan), c.shortfall);
        for (const HindcastOrigin& origin : plan.origins) {
            EXPECT_GE(origin.endDay - origin.startDay, 2);
            EXPECT_FALSE(origin.actual.empty());
        }
    }
    // Inputs on which no origin can be placed: PlanHindcast throws, and ErrorText gives each
    // refusal its own sentence.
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
    // Planning with default options is enough to be refused; no run is attempted.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            PlanHindcast(c.input, {});
            ADD_FAILURE() << "not refused";
        } catch (const CapacityError& e) {
            EXPECT_EQ(ErrorText(e), c.message);
        }
    }
}

// Default regional settings; the expected texts show Russian wording and a decimal comma.
const RegionalSettings kRussian{};

// Fills only what the texts read. Misses are actual minus hits, and the gain comes from GainOver
// on hits and expected hits, so the two stay consistent: 8 hits against 1.29 expected gives "6,2
// раза".
HindcastResult Pooled(int64_t actual, int64_t hits, int64_t forecast, int64_t alarmDays,
                      int64_t days, double expectedHits, double pValue) {
    HindcastResult result;
    result.pooled.actual = actual;
    result.pooled.hits = hits;
    result.pooled.misses = actual - hits;
    result.pooled.forecast = forecast;
    result.pooled.alarmDays = alarmDays;
    result.pooled.days = days;
    result.expectedHits = expectedHits;
    result.probabilityGain = GainOver(static_cast<double>(hits), expectedHits);
    result.pValue = pValue;
    return result;
}

// Fields in BaselineScore order: kind, hits, alarms, alarm fraction, gain, p-value.
BaselineScore Scored(Baseline kind, double hits, int64_t alarms, double fraction, double gain,
                     double p) {
    return {kind, hits, alarms, fraction, gain, p};
}

TEST(HindcastText, TheSentenceOfThePooledResult) {
    const struct {
        HindcastResult result;
        int32_t tolerance;
        const char* sentence;
    } cases[] = {
        {Pooled(10, 8, 12, 13, 100, 1.29, 0.0005), 3,
         "Совпало 8 из 10 событий (±3 дня) при тревоге 13% дней — в 6,2 раза больше, чем в "
         "среднем у случайных тревог того же числа (1,3 совпадения); вероятность случайно "
         "получить не меньше 8 совпадений: 0,0005"},
        {Pooled(21, 1, 1, 1, 1000, 0.02, 0.2), 1,
         "Совпало 1 из 21 события (±1 день) при тревоге <1% дней — в 50,0 раза больше, чем в "
         "среднем у случайных тревог того же числа (0 совпадений); вероятность случайно "
         "получить не меньше 1 совпадения: 0,20"},
        {Pooled(5, 2, 9, 40, 100, 2.0, 0.66), 0,
         "Совпало 2 из 5 событий (±0 дней) при тревоге 40% дней — как в среднем у случайных "
         "тревог того же числа (2 совпадения); вероятность случайно получить не меньше 2 "
         "совпадений: 0,66"},
        {Pooled(4, 0, 0, 0, 50, 0, 1), 3,
         "Совпало 0 из 4 событий (±3 дня): прогноз не дал ни одного события в периодах проверки"},
        {Pooled(0, 0, 3, 9, 50, 0, 1), 3, "В периодах проверки нет событий истории"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HindcastSummary(c.result, c.tolerance, kRussian), c.sentence);
    }
}

// Each verdict puts the forecast's hits and alarm share beside those of the baselines it names.
// "better" has the repeat-period baseline at 14 hits against the forecast's 12, and "chance" has p
// = 0.4 for the forecast and 0.0005 for the repeat period.
TEST(HindcastText, TheVerdictNamesWhatEveryNumberCounts) {
    HindcastResult better = Pooled(40, 12, 30, 18, 100, 5.0, 0.003);
    const BaselineScore random = Scored(Baseline::Random, 5.0, 30, 0.15, 1.0, 1);
    better.baselines = {random, Scored(Baseline::RepeatPeriod, 14, 20, 0.15, 2.9, 0.0005),
                        Scored(Baseline::MeanRate, 10, 50, 0.9, 1.0, 0.6)};
    // "best" copies "better" and replaces only the repeat-period baseline, so the two verdicts
    // differ by that baseline alone.
    HindcastResult best = better;
    best.baselines[1] = Scored(Baseline::RepeatPeriod, 8, 20, 0.2, 1.5, 0.04);
    // "chance" keeps the same baselines and lowers the forecast to 6 hits, so its verdict turns to
    // the repeat period's own p-value.
    HindcastResult chance = Pooled(40, 6, 30, 18, 100, 5.5, 0.4);
    chance.baselines = better.baselines;
    const struct {
        const char* name;
        HindcastResult result;
        const char* verdict;
    } cases[] = {
        {"beats chance, not the period", better,
         "Прогноз лучше случайных тревог (p = 0,003), но не лучше повтора периода: 12 "
         "совпадений из 40 событий при 18% времени тревоги против 14 совпадений при 15% времени "
         "тревоги у повтора периода"},
        {"beats both", best,
         "Прогноз лучше случайных тревог (p = 0,003) и лучше повтора периода и средней частоты: "
         "12 совпадений из 40 событий при 18% времени тревоги против 8 совпадений при 20% "
         "времени тревоги у повтора периода и 10 совпадений при 90% времени тревоги у средней "
         "частоты"},
        {"no better than chance, the period is", chance,
         "Прогноз не лучше случайных тревог (p = 0,40): 6 совпадений из 40 событий при 18% "
         "времени тревоги, а случайные тревоги того же числа дают в среднем 5,5 совпадения; "
         "повтор периода лучше случайных тревог (p = 0,0005): 14 совпадений при 15% времени "
         "тревоги"},
        {"no events", Pooled(0, 0, 3, 9, 50, 0, 1),
         "В периодах проверки нет событий истории: проверять не на чем"},
        {"no forecast", Pooled(4, 0, 0, 0, 50, 0, 1),
         "Прогноз не дал ни одного события в периодах проверки: сравнивать не с чем"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HindcastVerdict(c.result, kRussian), c.verdict);
    }
}

// 12 hits against 3.6 expected gives "3,3 раза", and 18 alarm days of 100 give 18%.
TEST(HindcastText, TheThresholdChosen) {
    ThresholdChoice choice;
    choice.threshold = 2.4;
    choice.earlierOrigins = 5;
    choice.laterOrigins = 5;
    choice.later.actual = 20;
    choice.later.hits = 12;
    choice.later.forecast = 15;
    choice.later.days = 100;
    choice.later.alarmDays = 18;
    choice.laterExpectedHits = 3.6;
    choice.laterPValue = 0.0005;
    EXPECT_EQ(ThresholdChoiceText(choice, kRussian),
              "Порог 2,4 подобран по первым 5 точкам проверки; на последних 5 точках: 12 "
              "совпадений из 20 событий при 18% времени тревоги — в 3,3 раза больше, чем в "
              "среднем у случайных тревог того же числа (3,6 совпадения); p = 0,0005");
    // With one origin on each side the text switches to the singular forms. With no forecast
    // events, the alarm share and the comparison with chance are dropped.
    choice.earlierOrigins = 1;
    choice.laterOrigins = 1;
    choice.later.forecast = 0;
    EXPECT_EQ(ThresholdChoiceText(choice, kRussian),
              "Порог 2,4 подобран по первой точке проверки; на последней точке: 12 совпадений "
              "из 20 событий, прогноз не дал ни одного события");
}

// The first row is the forecast, under the name "torv". Its gain is 12 against 5.04 expected,
// which gives 2.38 with two decimals.
TEST(HindcastText, TheBaselinesTable) {
    HindcastResult result = Pooled(40, 12, 30, 18, 100, 5.04, 0.003);
    result.baselines = {Scored(Baseline::Random, 5.04, 30, 0.151, 1.0, 1),
                        Scored(Baseline::RepeatPeriod, 14, 20, 0.15, 2.9, 0.0005)};
    // With pValue reset, the random baseline's probability column shows a dash.
    result.baselines[0].pValue.reset();
    const HindcastTable table = HindcastBaselinesTable(result, kRussian);
    EXPECT_EQ(table.headers.front(), "Прогноз");
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0],
              (std::vector<std::string>{"torv", "12", "30", "18%", "2,38", "0,003"}));
    // The random baseline's expected hits are shown with one decimal ("5,0"), while the repeat
    // period's whole hits are shown as "14"; fraction 0.151 rounds to 15%.
    EXPECT_EQ(table.rows[1],
              (std::vector<std::string>{"Случайные тревоги", "5,0", "30", "15%", "1,00", "—"}));
    EXPECT_EQ(table.rows[2],
              (std::vector<std::string>{"Повтор периода", "14", "20", "15%", "2,90", "0,0005"}));
}

// Probabilities from about 0.01 upward get two decimals, so 0.0096 and 0.0104 both read "0,01".
// Smaller ones keep one significant digit (4.6e-5 gives "0,00005"), and anything below 0.000001 is
// shown as "меньше 0,000001".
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
