#pragma once

#include <optional>
#include <string>

#include "calc/run/run_record.h"
#include "text/regional_settings.h"

namespace torv {

/// Why a completed run found no event, in one line the window shows in the
/// result table's place and torv-cli writes to standard error: the end date
/// is not after the last event, or the largest maximum of the forecast lies
/// at or below the threshold (with its value and day, so the user sees how
/// far to lower it). Nothing when the run found events.
std::optional<std::string> EmptyResultText(const RunRecord& record,
                                           const RegionalSettings& settings);

}  // namespace torv
