#pragma once

#include <ostream>

#include "calc/hindcast/hindcast.h"
#include "calc/text/regional_settings.h"

namespace torv::cli {

/// The check on the history as one JSON object: the origins, the pooled
/// score, the error diagram and its area skill score (docs/command-line.md
/// describes each member).
void WriteHindcastJson(std::ostream& out, const HindcastResult& result,
                       const RegionalSettings& settings);

/// The table of origins with the pooled row, TAB-separated, and the pooled
/// result's sentence after an empty line.
void WriteHindcastTsv(std::ostream& out, const HindcastResult& result, int32_t toleranceDays,
                      const RegionalSettings& settings);

}  // namespace torv::cli
