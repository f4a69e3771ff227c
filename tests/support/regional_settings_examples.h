#pragma once

// Regional settings the tests convert texts with, besides the default ones
// (dd.MM.yyyy, H:mm:ss, a decimal comma).

#include "text/regional_settings.h"

namespace torv::testing {

/// M/d/yyyy, a 12-hour clock, a decimal point.
inline const RegionalSettings kAmericanSettings{.dateSeparator = "/",
                                                .timeSeparator = ":",
                                                .decimalSeparator = ".",
                                                .shortDateFormat = "M/d/yyyy",
                                                .longTimeFormat = "h:mm:ss AP",
                                                .timeAMString = "AM",
                                                .timePMString = "PM"};

}  // namespace torv::testing
