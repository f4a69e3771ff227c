#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/regional_settings.h"

namespace torv {

// Conversions between the texts of the window and the calculation's values.
// None of them depends on the C library's current locale.

/// The row-count syntax: leading blanks, one sign, a decimal numeral in the
/// Int32 range or a hexadecimal one ($, x, X, 0x, 0X) up to FFFFFFFF read as
/// two's complement, nothing after. Throws ConvertError
/// "'<text>' is not a valid integer value".
int32_t ParseIntegerText(std::string_view text);

/// Throws ConvertError "'<text>' is not a valid floating point value"; also
/// when the value lies beyond the extended range. A value beyond the double
/// range is returned as it is: storing it is what overflows (StoreDouble).
long double ParseNumberText(std::string_view text, const RegionalSettings& settings);

/// 15 significant digits, trailing zeros dropped, plain notation from 0.0001
/// to below 1E15 in magnitude, otherwise d.dddE[-]x.
std::string NumberToText(long double value, const RegionalSettings& settings);

/// The fewest significant digits that ParseNumberText reads back, rounded
/// to double, as `value` bit for bit (the sign of zero included), so that a
/// value written into a cell or a file loses nothing. Plain or d.dddE[-]x
/// notation, whichever std::to_chars finds shorter, with the user's decimal
/// separator; NAN and INF as NumberToText writes them (they do not read back).
std::string ShortestNumberText(double value, const RegionalSettings& settings);

/// A date-time value: days since 30 December 1899, the fraction the time of
/// day. `today` supplies the year of a date written without one and the
/// century window of one- and two-digit years (today's year - 50 .. + 49).
/// Throws ConvertError "'<text>' is not a valid date and time".
double ParseDateText(std::string_view text, const RegionalSettings& settings, CivilDate today);

/// ParseDateText for callers that try a text: none where it would throw.
std::optional<double> ReadDateText(std::string_view text, const RegionalSettings& settings,
                                   CivilDate today);

/// The short date, plus a blank and the long time when the hour, minute or
/// second is not zero.
std::string DateTimeToText(double value, const RegionalSettings& settings);

}  // namespace torv
