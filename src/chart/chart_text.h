#pragma once

#include <QString>
#include <cstdint>

#include "text/regional_settings.h"

namespace torv {

// The texts the charts put on axes and in tooltips, in the user's regional
// settings, so a chart reads like the tables beside it.

/// The date of a day index in the short date format.
QString DayText(int32_t day, const RegionalSettings& settings);
/// A date-time value (days since 30 December 1899) as the tables write it.
QString DateTimeText(double dateTime, const RegionalSettings& settings);
/// A value as the result table writes it (15 significant digits).
QString ValueText(double value, const RegionalSettings& settings);
/// A number written by Qt with a period, given the user's decimal separator.
QString WithDecimalSeparator(QString text, const RegionalSettings& settings);

/// The double nearest to `value` written with a few digits of a scale of
/// `range` (a 500th of it, rounded down to a power of ten), so that a value
/// picked with the pointer gets a short text.
double RoundedForPointer(double value, double range);

}  // namespace torv
