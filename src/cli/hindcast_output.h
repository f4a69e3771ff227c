#pragma once

#include <optional>
#include <ostream>

#include "calc/hindcast/hindcast.h"
#include "text/regional_settings.h"

namespace torv::cli {

/// The check on the history as one JSON object: the origins, the pooled
/// score against chance, the baselines, the verdict, the error diagram and
/// its area skill score with its chance band, and the threshold chosen by
/// the history when asked (docs/command-line.md describes each member).
void WriteHindcastJson(std::ostream& out, const HindcastResult& result,
                       const std::optional<ThresholdChoice>& choice,
                       const RegionalSettings& settings);

/// The table of origins with the pooled row, TAB-separated; after an empty
/// line torv's row and the baselines'; after another the pooled result's
/// sentence, the verdict, and the threshold chosen when asked.
void WriteHindcastTsv(std::ostream& out, const HindcastResult& result,
                      const std::optional<ThresholdChoice>& choice, int32_t toleranceDays,
                      const RegionalSettings& settings);

}  // namespace torv::cli
