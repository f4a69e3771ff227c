#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/file_result.h"
#include "text/regional_settings.h"

namespace torv::files {

// The readings of the dates and values of an imported table, which may come
// from another program or another country: wider than what the window
// accepts, but never guessing between two meanings. A failure's message says
// what is wrong with the text, for a message that names its line.

/// An ISO 8601 date, YYYY-MM-DD, with an optional time of day hh:mm or
/// hh:mm:ss after a 'T' or blanks; or a date with three numbers in the
/// user's day, month and year order, separated by '.', '/' or '-' alike,
/// with an optional time of day written as the user writes it; or a time of
/// day alone, on day 0 as the window reads it. Two-digit
/// years are read as the window reads them. The date-time value, and its
/// text in the user's settings, which the window reads back to the same value.
struct EventDate {
    double value = 0;
    std::string text;
};
Result<EventDate> ReadEventDate(std::string_view text, const TextContext& context);

/// A decimal number with '.' or ',' before its fraction, blanks or no-break
/// spaces between groups of digits, an optional sign and exponent. The double
/// the run would store for it, and its shortest text in the user's settings.
struct EventValue {
    double value = 0;
    std::string text;
};
Result<EventValue> ReadEventValue(std::string_view text, const RegionalSettings& settings);

/// The text of a date-time value in `settings`, when it reads back to the
/// same value (a two-digit year, say, may not).
std::optional<std::string> DateTextReadingBack(double value, const RegionalSettings& settings,
                                               CivilDate today);

/// The text without the blanks, TABs and no-break spaces around it.
std::string_view TrimBlanks(std::string_view text);

}  // namespace torv::files
