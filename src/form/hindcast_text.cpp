#include "form/hindcast_text.h"

#include <cmath>
#include <cstdio>

#include "calc/base/run_limits.h"
#include "calc/text/russian_plural.h"
#include "calc/text/text_conversions.h"

namespace torv {
namespace {

/// `value` with `decimals` digits after the user's decimal separator.
std::string Fixed(double value, int decimals, const RegionalSettings& settings) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out(text);
    const auto point = out.find('.');
    if (point != std::string::npos) out.replace(point, 1, settings.decimalSeparator);
    return out;
}

/// A whole percentage; a share too small to round to 1% is not shown as 0.
std::string Percent(double fraction) {
    const long percent = std::lround(fraction * 100);
    if (percent == 0 && fraction > 0) return "<1%";
    return std::to_string(percent) + "%";
}

std::string DateOfDay(int32_t day, const RegionalSettings& settings) {
    return DateTimeToText(static_cast<double>(day) + kDayEpoch, settings);
}

}  // namespace

std::string ProbabilityText(double p, const RegionalSettings& settings) {
    if (p >= 0.01) return Fixed(p, 2, settings);
    if (p < 1e-6) return "меньше " + Fixed(1e-6, 6, settings);
    // One significant digit, one decimal fewer where it rounds up to the
    // next power of ten (0,0096 is 0,01).
    int decimals = static_cast<int>(std::ceil(-std::log10(p)));
    if (std::round(p * std::pow(10.0, decimals)) >= 10) --decimals;
    return Fixed(p, decimals, settings);
}

std::string HindcastSummary(const HindcastResult& result, int32_t toleranceDays,
                            const RegionalSettings& settings) {
    const PeriodScore& pooled = result.pooled;
    if (pooled.actual == 0) return "В периодах проверки нет событий истории";
    static constexpr RussianNoun kOfEvents{"события", "событий", "событий"};
    std::string text = "Совпало " + std::to_string(pooled.hits) + " из " +
                       CountOf(pooled.actual, kOfEvents) + " (±" +
                       CountOf(toleranceDays, nouns::kDay) + ")";
    if (pooled.forecast == 0)
        return text + ": прогноз не дал ни одного события в периодах проверки";
    text += " при тревоге " + Percent(pooled.alarmFraction()) + " дней";
    if (const auto gain = pooled.probabilityGain()) {
        if (*gain >= 1.05) {
            text += " — в " + Fixed(*gain, 1, settings) + " раза чаще случайного";
        } else if (*gain > 0.95) {
            text += " — как у случайных тревог";
        } else {
            text += " — реже случайного (выигрыш " + Fixed(*gain, 2, settings) + ")";
        }
    }
    return text +
           "; вероятность случайно получить не меньше: " + ProbabilityText(result.pValue, settings);
}

HindcastTable HindcastOriginsTable(const HindcastResult& result, const RegionalSettings& settings) {
    HindcastTable table;
    table.headers = {"Точка",         "Отсечение",    "Строк истории", "Конец периода",
                     "Событий",       "Прогнозов",    "Совпало",       "Пропущено",
                     "Ложных тревог", "Доля тревоги", "Выигрыш",       "Средняя ошибка, дней"};
    const auto row = [&](std::string name, std::string cut, std::string training, std::string end,
                         const PeriodScore& s) {
        const auto gain = s.probabilityGain();
        const auto error = s.meanError();
        table.rows.push_back(
            {std::move(name), std::move(cut), std::move(training), std::move(end),
             std::to_string(s.actual), std::to_string(s.forecast), std::to_string(s.hits),
             std::to_string(s.misses), std::to_string(s.falseAlarms), Percent(s.alarmFraction()),
             gain ? Fixed(*gain, 2, settings) : "—", error ? Fixed(*error, 1, settings) : "—"});
    };
    for (std::size_t i = 0; i < result.origins.size(); ++i) {
        const HindcastOrigin& origin = result.plan.origins[i];
        row(std::to_string(i + 1), DateTimeToText(origin.cutDate, settings),
            std::to_string(origin.training.size()), DateOfDay(origin.endDay, settings),
            result.origins[i].score);
    }
    row("Всего", "", "", "", result.pooled);
    return table;
}

}  // namespace torv
