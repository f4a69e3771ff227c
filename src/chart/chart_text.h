#pragma once

#include <QString>
#include <cstdint>

#include "calc/text/regional_settings.h"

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

}  // namespace torv
