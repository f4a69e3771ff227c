/*
 * Writes the results of a check on the history as the Russian sentences and tables that the
 * window, torv-cli and reports show. Numbers pass through Fixed, which puts the user's decimal
 * separator in place of the printed point, and through Percent and ProbabilityText. Counts pass
 * through CountOf with a noun's three forms, so each phrase agrees with its number.
 * HindcastSummary and HindcastVerdict both stop early when the pooled periods have no history
 * events or no forecast events. Otherwise the verdict weighs the p-value against 0.05 and sorts
 * the other baselines with AsGoodAs. The tables hold one row per origin or baseline, plus the
 * pooled row.
 */
#include "form/hindcast_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calc/base/run_limits.h"
#include "calc/hindcast/chance.h"
#include "text/russian_plural.h"
#include "text/text_conversions.h"

namespace torv {
namespace {

/// `value` with `decimals` digits after the user's decimal separator.
std::string Fixed(double value, int decimals, const RegionalSettings& settings) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out(text);
    // Only the first '.' is replaced; text printed without one, as with 0 decimals, is kept as
    // printed.
    const auto point = out.find('.');
    if (point != std::string::npos) out.replace(point, 1, settings.decimalSeparator);
    return out;
}

/// A whole percentage; a share too small to round to 1% is not shown as 0.
std::string Percent(double fraction) {
    // lround rounds halves away from zero, so 0.125 gives 13%. A fraction of 0.004 rounds to 0 and
    // is shown as <1%, while exactly 0 shows as 0%.
    const long percent = std::lround(fraction * 100);
    if (percent == 0 && fraction > 0) return "<1%";
    return std::to_string(percent) + "%";
}

std::string DateOfDay(int32_t day, const RegionalSettings& settings) {
    // Days are counted from kDayEpoch, so adding it turns a day number back into the date-time
    // value that DateTimeToText reads.
    return DateTimeToText(static_cast<double>(day) + kDayEpoch, settings);
}

}  // namespace

std::string ProbabilityText(double p, const RegionalSettings& settings) {
    // From 0.01 up, two decimals: 0.034 prints as 0,03 with a comma separator.
    if (p >= 0.01) return Fixed(p, 2, settings);
    // Below one in a million, only the bound is shown, with the six decimals the bound itself
    // needs.
    if (p < 1e-6) return "меньше " + Fixed(1e-6, 6, settings);
    // One significant digit, one decimal fewer where it rounds up to the
    // next power of ten (0,0096 is 0,01).
    int decimals = static_cast<int>(std::ceil(-std::log10(p)));
    // p = 0.0034 gives ceil(2.47) = 3 decimals, and 3.4 rounds below 10, so it prints 0,003. p =
    // 0.00097 gives 4 decimals, but 9.7 rounds to 10, so 3 decimals print 0,001.
    if (std::round(p * std::pow(10.0, decimals)) >= 10) --decimals;
    return Fixed(p, decimals, settings);
}

namespace {

// Each noun holds the three forms CountOf chooses among by the count, as after 1, 2 and 5.
constexpr RussianNoun kOrigins{"точка", "точки", "точек"};
// These are genitive forms, for use after «из»: «из 1 события», «из 10 событий».
constexpr RussianNoun kOfEvents{"события", "событий", "событий"};
constexpr RussianNoun kMatches{"совпадение", "совпадения", "совпадений"};
/// After «не меньше»: «1 совпадения», «2 совпадений».
constexpr RussianNoun kOfMatches{"совпадения", "совпадений", "совпадений"};

/// A mean count of hits: one decimal, the noun in the form a fraction
/// takes («5,1 совпадения»), or the whole number's.
std::string MeanHitsText(double hits, const RegionalSettings& settings) {
    // Rounding to one decimal first keeps the whole-number test and the printed text in step. 5.04
    // becomes 5.0 and reads «5 совпадений»; 5.06 becomes 5.1 and takes the fractional form.
    const double rounded = std::round(hits * 10) / 10;
    if (rounded == std::round(rounded)) return CountOf(std::llround(rounded), kMatches);
    return Fixed(rounded, 1, settings) + " совпадения";
}

/// «14 совпадений при 15% времени тревоги».
std::string HitsAtFraction(double hits, int64_t alarms, double fraction,
                           const RegionalSettings& settings) {
    // With no alarms there is no alarm time to relate hits to, so the phrase says so instead.
    if (alarms == 0) return "ни одной тревоги";
    return MeanHitsText(hits, settings) + " при " + Percent(fraction) + " времени тревоги";
}

/// A baseline's name: in a table, within a sentence, and after «у»,
/// «лучше», «не лучше».
struct BaselineNames {
    const char* title;
    const char* nominative;
    const char* genitive;
};

// The fallback after the switch serves only a value outside the three enumerators, and it gives
// empty names.
BaselineNames NamesOf(Baseline kind) {
    switch (kind) {
        case Baseline::Random:
            return {"Случайные тревоги", "случайные тревоги", "случайных тревог"};
        case Baseline::RepeatPeriod:
            return {"Повтор периода", "повтор периода", "повтора периода"};
        case Baseline::MeanRate:
            return {"Средняя частота", "средняя частота", "средней частоты"};
    }
    return {"", "", ""};
}

std::string Genitive(Baseline kind) {
    return NamesOf(kind).genitive;
}

/// The gain against random alarms of the same number, in words, and their
/// mean hits.
std::string AgainstChance(double hits, double expected, const RegionalSettings& settings) {
    const std::string chance =
        "в среднем у случайных тревог того же числа (" + MeanHitsText(expected, settings) + ")";
    // An empty gain from GainOver is read here as random alarms having no hits.
    const auto gain = GainOver(hits, expected);
    if (!gain) return "у случайных тревог того же числа совпадений нет";
    // Gains within 5% of 1 count as equal. 1.04 reads as «как», and 1.05 or more is given as a
    // multiple with one decimal.
    if (*gain >= 1.05) return "в " + Fixed(*gain, 1, settings) + " раза больше, чем " + chance;
    if (*gain > 0.95) return "как " + chance;
    return "меньше, чем " + chance;
}

}  // namespace

std::string BaselineName(Baseline kind) {
    return NamesOf(kind).title;
}

std::string HindcastShortfall(const HindcastPlan& plan) {
    // The first sentence appears only when fewer origins were placed than asked. Its verb and
    // nouns agree with the number placed: 3 of 5 gives «Поставлены 3 точки проверки из 5».
    const auto placed = static_cast<int64_t>(plan.origins.size());
    std::vector<std::string> told;
    if (placed < plan.asked) {
        static constexpr RussianNoun kPlaced{"Поставлена", "Поставлены", "Поставлено"};
        static constexpr RussianNoun kPlaces{"подходящее место", "подходящих места",
                                             "подходящих мест"};
        told.push_back(std::string(RussianPlural(placed, kPlaced)) + " " +
                       CountOf(placed, kOrigins) + " проверки из " + std::to_string(plan.asked) +
                       ": в истории только " + CountOf(placed, kPlaces) +
                       " для них (во второй половине истории, с событиями в периоде проверки)");
    }
    // A cut origin's period ends where the next origin starts, so no history event is scored
    // twice. The number of such origins fills the second sentence.
    const auto cutPeriods = std::count_if(plan.origins.begin(), plan.origins.end(),
                                          [](const HindcastOrigin& o) { return o.cut; });
    if (cutPeriods > 0) {
        static constexpr RussianNoun kOfOrigins{"точки", "точек", "точек"};
        told.push_back("Период проверки обрезан у " + CountOf(cutPeriods, kOfOrigins) + " из " +
                       std::to_string(placed) +
                       " там, где начинается следующая точка: каждое событие истории "
                       "оценивается один раз");
    }
    std::string text;
    // The separator goes before every sentence but the first.
    for (const std::string& t : told) text += (text.empty() ? "" : ". ") + t;
    return text;
}

std::string HindcastCheckParameters(const HindcastResult& result,
                                    const RegionalSettings& settings) {
    const auto& origins = result.plan.origins;
    // With no origins there are no dates to quote, so the count is followed directly by the
    // tolerance and period.
    std::string text = CountOf(static_cast<int64_t>(origins.size()), kOrigins) + " проверки";
    if (!origins.empty()) {
        text += " с " + DateTimeToText(origins.front().cutDate, settings) + " по " +
                DateOfDay(origins.back().lastDay, settings);
    }
    return text + ", допуск ±" + CountOf(result.toleranceDays, nouns::kDay) +
           ", прогноз каждой точки на " + CountOf(result.plan.periodDays, nouns::kDay) +
           ", случайных розыгрышей " + std::to_string(kChanceDraws);
}

// The tolerance shown is the argument, not result.toleranceDays, which HindcastCheckParameters
// quotes.
std::string HindcastSummary(const HindcastResult& result, int32_t toleranceDays,
                            const RegionalSettings& settings) {
    const PeriodScore& pooled = result.pooled;
    // Both early returns leave out the probability: with no events there is nothing to hit, and
    // with no forecast there is nothing to compare.
    if (pooled.actual == 0) return "В периодах проверки нет событий истории";
    std::string text = "Совпало " + std::to_string(pooled.hits) + " из " +
                       CountOf(pooled.actual, kOfEvents) + " (±" +
                       CountOf(toleranceDays, nouns::kDay) + ")";
    if (pooled.forecast == 0)
        return text + ": прогноз не дал ни одного события в периодах проверки";
    text += " при тревоге " + Percent(pooled.alarmFraction()) + " дней — " +
            AgainstChance(static_cast<double>(pooled.hits), result.expectedHits, settings);
    return text + "; вероятность случайно получить не меньше " + CountOf(pooled.hits, kOfMatches) +
           ": " + ProbabilityText(result.pValue, settings);
}

std::string HindcastVerdict(const HindcastResult& result, const RegionalSettings& settings) {
    const PeriodScore& pooled = result.pooled;
    if (pooled.actual == 0) return "В периодах проверки нет событий истории: проверять не на чем";
    if (pooled.forecast == 0) {
        return "Прогноз не дал ни одного события в периодах проверки: сравнивать не с чем";
    }
    // torv's own pooled numbers, quoted by every verdict that gets past the early returns.
    const std::string own = CountOf(pooled.hits, kMatches) + " из " +
                            CountOf(pooled.actual, kOfEvents) + " при " +
                            Percent(pooled.alarmFraction()) + " времени тревоги";
    const std::string p = "p = " + ProbabilityText(result.pValue, settings);
    // Random alarms are left out of the baselines compared, because the p-value already measures
    // torv against them.
    std::vector<const BaselineScore*> others;
    for (const BaselineScore& b : result.baselines) {
        if (b.kind != Baseline::Random) others.push_back(&b);
    }
    const auto of = [&](const BaselineScore& b) {
        return HitsAtFraction(b.hits, b.alarms, b.alarmFraction, settings) + " у " +
               Genitive(b.kind);
    };
    // At a p of 0.05 or more, the verdict says the forecast does not beat chance. It still names
    // each other baseline whose own p-value is below 0.05.
    if (result.pValue >= 0.05) {
        std::string text = "Прогноз не лучше случайных тревог (" + p + "): " + own +
                           ", а случайные тревоги того же числа дают в среднем " +
                           MeanHitsText(result.expectedHits, settings);
        for (const BaselineScore* b : others) {
            if (b->pValue && *b->pValue < 0.05) {
                text += "; " + std::string(NamesOf(b->kind).nominative) +
                        " лучше случайных тревог (p = " + ProbabilityText(*b->pValue, settings) +
                        "): " + HitsAtFraction(b->hits, b->alarms, b->alarmFraction, settings);
            }
        }
        return text;
    }
    std::vector<const BaselineScore*> asGood;
    std::vector<const BaselineScore*> worse;
    // AsGoodAs sorts each remaining baseline. Those it reports as good as torv form the «но не
    // лучше» clause; the rest form the «и лучше» clause.
    for (const BaselineScore* b : others) {
        (AsGoodAs(*b, result) ? asGood : worse).push_back(b);
    }
    std::string text = "Прогноз лучше случайных тревог (" + p + ")";
    const auto names = [](const std::vector<const BaselineScore*>& list) {
        std::string out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            out += (i == 0 ? "" : " и ") + Genitive(list[i]->kind);
        }
        return out;
    };
    const auto against = [&](const std::vector<const BaselineScore*>& list) {
        std::string out;
        for (std::size_t i = 0; i < list.size(); ++i) out += (i == 0 ? "" : " и ") + of(*list[i]);
        return out;
    };
    // When any baseline is as good as torv, only those are named, and the beaten ones go
    // unmentioned.
    if (!asGood.empty()) {
        return text + ", но не лучше " + names(asGood) + ": " + own + " против " + against(asGood);
    }
    // With no other baseline, the verdict is just the win over random alarms, with torv's own
    // numbers.
    if (worse.empty()) return text + ": " + own;
    return text + " и лучше " + names(worse) + ": " + own + " против " + against(worse);
}

std::string ThresholdChoiceText(const ThresholdChoice& choice, const RegionalSettings& settings) {
    // One origin takes a singular phrase. More take a plural whose noun still agrees with the
    // count: 5 gives «по первым 5 точкам проверки».
    const std::string earlier =
        choice.earlierOrigins == 1
            ? "по первой точке проверки"
            : "по первым " + CountOf(choice.earlierOrigins, {"точке", "точкам", "точкам"}) +
                  " проверки";
    const std::string later =
        choice.laterOrigins == 1
            ? "на последней точке"
            : "на последних " + CountOf(choice.laterOrigins, {"точке", "точках", "точках"});
    const PeriodScore& s = choice.later;
    std::string text = "Порог " + ShortestNumberText(choice.threshold, settings) + " подобран " +
                       earlier + "; " + later + ": ";
    // With no history events in the later origins, or no forecast events there, the sentence stops
    // before the gain and p.
    if (s.actual == 0) return text + "нет событий истории";
    text += CountOf(s.hits, kMatches) + " из " + CountOf(s.actual, kOfEvents);
    if (s.forecast == 0) return text + ", прогноз не дал ни одного события";
    return text + " при " + Percent(s.alarmFraction()) + " времени тревоги — " +
           AgainstChance(static_cast<double>(s.hits), choice.laterExpectedHits, settings) +
           "; p = " + ProbabilityText(choice.laterPValue, settings);
}

HindcastTable HindcastOriginsTable(const HindcastResult& result, const RegionalSettings& settings) {
    HindcastTable table;
    table.headers = {"Точка",
                     "Отсечение",
                     "Строк истории",
                     "Конец периода",
                     "Событий",
                     "Прогнозов",
                     "Совпало",
                     "Пропущено",
                     "Ложных тревог",
                     "Доля тревоги",
                     "Совпало бы случайно",
                     "Выигрыш",
                     "Средняя ошибка, дней"};
    // Each row fills the thirteen headers in order. A gain or mean error that cannot be formed
    // shows as a dash.
    const auto row = [&](std::string name, std::string cut, std::string training, std::string end,
                         const PeriodScore& s, double expected) {
        const auto gain = GainOver(static_cast<double>(s.hits), expected);
        const auto error = s.meanError();
        table.rows.push_back({std::move(name), std::move(cut), std::move(training), std::move(end),
                              std::to_string(s.actual), std::to_string(s.forecast),
                              std::to_string(s.hits), std::to_string(s.misses),
                              std::to_string(s.falseAlarms), Percent(s.alarmFraction()),
                              Fixed(expected, 1, settings), gain ? Fixed(*gain, 2, settings) : "—",
                              error ? Fixed(*error, 1, settings) : "—"});
    };
    // Rows follow result.origins, but dates and training sizes come from the plan at the same
    // index, so plan.origins must hold at least as many entries.
    for (std::size_t i = 0; i < result.origins.size(); ++i) {
        const HindcastOrigin& origin = result.plan.origins[i];
        row(std::to_string(i + 1), DateTimeToText(origin.cutDate, settings),
            std::to_string(origin.training.size()), DateOfDay(origin.lastDay, settings),
            result.origins[i].score, result.origins[i].expectedHits);
    }
    // The pooled row has no cut date, training size or period end, and it uses the pooled expected
    // hits.
    row("Всего", "", "", "", result.pooled, result.expectedHits);
    return table;
}

HindcastTable HindcastBaselinesTable(const HindcastResult& result,
                                     const RegionalSettings& settings) {
    HindcastTable table;
    table.headers = {"Прогноз",      "Совпало", "Тревог",
                     "Доля тревоги", "Выигрыш", "Вероятность случайно не меньше"};
    const auto gainText = [&](const std::optional<double>& gain) {
        return gain ? Fixed(*gain, 2, settings) : std::string("—");
    };
    const PeriodScore& pooled = result.pooled;
    // torv's own row comes first, with its forecast count under «Тревог».
    table.rows.push_back({"torv", std::to_string(pooled.hits), std::to_string(pooled.forecast),
                          Percent(pooled.alarmFraction()), gainText(result.probabilityGain),
                          ProbabilityText(result.pValue, settings)});
    for (const BaselineScore& b : result.baselines) {
        const bool random = b.kind == Baseline::Random;
        table.rows.push_back(
            {BaselineName(b.kind),
             random ? Fixed(b.hits, 1, settings) : std::to_string(std::llround(b.hits)),
             std::to_string(b.alarms), Percent(b.alarmFraction), gainText(b.probabilityGain),
             b.pValue ? ProbabilityText(*b.pValue, settings) : "—"});
    }
    return table;
}

}  // namespace torv
