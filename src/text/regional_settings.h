#pragma once

#include <string>
#include <string_view>

namespace torv {

/// The user's regional settings that the text conversions follow. Texts are
/// UTF-8; a separator is one character.
struct RegionalSettings {
    std::string dateSeparator = ".";
    std::string timeSeparator = ":";
    std::string decimalSeparator = ",";
    /// Written with d, dd, M, MM, yy, yyyy and literal characters; a '/' in
    /// it stands for dateSeparator.
    std::string shortDateFormat = "dd.MM.yyyy";
    /// Written with h, hh (12-hour), H, HH (24-hour), m, mm, s, ss and AP for
    /// the morning or afternoon marker; ':' stands for timeSeparator.
    std::string longTimeFormat = "H:mm:ss";
    std::string timeAMString = "AM";
    std::string timePMString = "PM";
    bool operator==(const RegionalSettings&) const = default;
};

/// A day of the Gregorian calendar.
struct CivilDate {
    int year = 2000;
    int month = 1;
    int day = 1;
    bool operator==(const CivilDate&) const = default;
};

/// The settings Windows describes with its own patterns: a short date such
/// as "dd.MM.yyyy" or "M/d/yyyy", a time such as "H:mm:ss" or "h:mm:ss tt"
/// ('…' quotes literal text, tt or t the AM/PM marker), the markers and
/// the decimal separator.
RegionalSettings RegionalSettingsFromWindowsPatterns(std::string_view shortDate,
                                                     std::string_view time,
                                                     std::string_view amString,
                                                     std::string_view pmString,
                                                     std::string_view decimal);

/// The settings described by a locale's strftime date and time formats
/// (D_FMT, T_FMT), markers and radix character: the formats are rewritten
/// in the notation above and each separator is the first character of its
/// format that is neither a letter nor a digit.
RegionalSettings RegionalSettingsFromLanginfo(std::string_view dateFormat,
                                              std::string_view timeFormat,
                                              std::string_view amString, std::string_view pmString,
                                              std::string_view radix);

/// The separator a short date format writes: its first character that is not
/// a letter (empty when there is none).
std::string DateSeparatorOfFormat(std::string_view shortDateFormat);

/// What the text conversions of a run follow.
struct TextContext {
    RegionalSettings settings;
    /// Supplies the year of a date written without one and the century of
    /// two-digit years.
    CivilDate today;
};

}  // namespace torv
