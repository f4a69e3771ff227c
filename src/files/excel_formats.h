#pragma once

#include <string>

#include "text/regional_settings.h"

namespace torv::files {

/// Excel number formats that show a date-time value as the user's settings
/// write it: the short date, and the short date followed by the long time.
/// Literal characters are escaped, so that no spreadsheet reads them as
/// format codes.
std::string ExcelDateFormat(const RegionalSettings& settings);
std::string ExcelDateTimeFormat(const RegionalSettings& settings);

}  // namespace torv::files
