#pragma once

#include <optional>
#include <string>

#include "calc/run/run_input.h"
#include "text/regional_settings.h"

namespace torv {

/// The warning for input rows of which two or more fall on one day (common
/// in real logs): the calculation takes each as an observation of the same
/// day index, and its later levels can then diverge to huge totals. Names
/// the first such dates with their row counts; none when every day holds one
/// row. The window asks whether to go on; torv-cli prints it and goes on.
std::optional<std::string> SameDayWarning(const RunInput& input, const RegionalSettings& settings);

}  // namespace torv
