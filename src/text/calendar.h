#pragma once

#include <cstdint>

#include "text/regional_settings.h"

namespace torv {

// The proleptic Gregorian calendar counted in days from 30 December 1899,
// the zero of the date-time scale.

bool IsLeapYear(int64_t year);

/// a / b rounded toward minus infinity, as days, months and years are
/// counted before their zero.
int64_t FloorDiv(int64_t a, int64_t b);

/// 0 for a month outside 1..12.
int DaysInMonth(int64_t year, int month);

/// A date of years 1..9999 with a day that exists in its month: the dates
/// that the text conversions accept.
bool IsValidDate(const CivilDate& date);

/// Defined for every date with a month 1..12, also outside years 1..9999.
int64_t DayNumberFromDate(const CivilDate& date);

/// The inverse of DayNumberFromDate; the year fits an int for day numbers
/// within about +-7.8E11.
CivilDate DateFromDayNumber(int64_t dayNumber);

}  // namespace torv
