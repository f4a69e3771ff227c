#pragma once

#include <string>
#include <vector>

#include "calc/hindcast/hindcast.h"
#include "text/regional_settings.h"

namespace torv {

/// Why a plan has fewer origins than asked and which periods the next
/// origin cut, in sentences joined by «. » without a closing period; empty
/// when every origin asked was placed and no period was cut.
std::string HindcastShortfall(const HindcastPlan& plan);

/// The pooled result of a check on the history in one sentence: «Совпало 8
/// из 10 событий (±3 дня) при тревоге 13% дней — в 6,2 раза больше, чем в
/// среднем у случайных тревог того же числа (1,3 совпадения); вероятность
/// случайно получить не меньше 8 совпадений: 0,0005».
std::string HindcastSummary(const HindcastResult& result, int32_t toleranceDays,
                            const RegionalSettings& settings);

/// The verdict, one sentence in which every number names what it counts:
/// whether the forecast beats random alarms, and whether it beats the
/// baselines, e.g. «Прогноз лучше случайных тревог (p = 0,003), но не лучше
/// повтора периода: 12 совпадений из 40 событий при 18% времени тревоги
/// против 14 совпадений при 15% времени тревоги у повтора периода».
std::string HindcastVerdict(const HindcastResult& result, const RegionalSettings& settings);

/// What the threshold chosen by the history gave: «Порог 2,4 подобран по
/// первым 5 точкам проверки; на последних 5 точках: …».
std::string ThresholdChoiceText(const ThresholdChoice& choice, const RegionalSettings& settings);

/// What a check was made with, for a page that reports it: «10 точек
/// проверки с 28.06.2017 по 01.11.2019, допуск ±3 дня, прогноз каждой точки
/// на 47 дней, случайных розыгрышей 2000».
std::string HindcastCheckParameters(const HindcastResult& result, const RegionalSettings& settings);

/// A baseline's name as a table shows it: «Случайные тревоги», «Повтор
/// периода», «Средняя частота».
std::string BaselineName(Baseline kind);

/// A probability as people read it: two decimals down to 0,01, then one
/// significant digit, and «меньше 0,000001» below that.
std::string ProbabilityText(double p, const RegionalSettings& settings);

/// The table of origins, a row per origin and the pooled row last, as the
/// window shows it and torv-cli prints it.
struct HindcastTable {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
};
HindcastTable HindcastOriginsTable(const HindcastResult& result, const RegionalSettings& settings);

/// torv's pooled row and the baselines' rows: hits, alarms, alarm
/// fraction, gain and probability, as the window, the TSV and the report
/// show them.
HindcastTable HindcastBaselinesTable(const HindcastResult& result,
                                     const RegionalSettings& settings);

}  // namespace torv
