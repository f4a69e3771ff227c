#pragma once

#include <string>
#include <vector>

#include "calc/hindcast/hindcast.h"
#include "calc/text/regional_settings.h"

namespace torv {

/// The pooled result of a check on the history in one sentence: «Совпало 8
/// из 10 событий (±3 дня) при тревоге 13% дней — в 6,2 раза чаще
/// случайного; вероятность случайно получить не меньше: 0,00004».
std::string HindcastSummary(const HindcastResult& result, int32_t toleranceDays,
                            const RegionalSettings& settings);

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

}  // namespace torv
