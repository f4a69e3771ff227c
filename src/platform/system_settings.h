#pragma once

#include <ctime>

#include "text/regional_settings.h"

namespace torv::platform {

/// The user's regional settings as the system gives them. On POSIX systems
/// those of the process's locale (LC_TIME and LC_NUMERIC as the environment
/// sets them, the C locale included), read through a locale object of its
/// own, so it works whatever setlocale() was called with; on Windows the
/// user's regional settings (GetLocaleInfoEx).
RegionalSettings RegionalSettingsFromLocale();

/// The local calendar date now: the current year for two-digit years and for
/// dates without a year.
CivilDate Today();

/// `t` broken down in the local time zone.
std::tm LocalTimeOf(std::time_t t);

}  // namespace torv::platform
