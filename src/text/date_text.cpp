/*
 * Reads and writes dates and times as text under the regional settings, on a scale of days from 30
 * December 1899 whose fraction is the time of day. Reading decodes the text to UTF-32 in a Scanner
 * whose steps consume their whole match or nothing, so ReadDate and ReadTime can back off and
 * ReadDateText can retry from the start. The first date letter of the short date format decides
 * the order of the date fields, and years of one or two digits are placed in a window around
 * today. Writing splits a value into a day and milliseconds and expands the settings' formats
 * through WalkFormat.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/calendar.h"
#include "text/errors.h"
#include "text/format_notation.h"
#include "text/text_conversions.h"
#include "text/utf8.h"

namespace torv {
namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

// A number that no field accepts, for digit strings too long to matter.
constexpr int64_t kNumberCap = 1000000000;

enum class DateOrder { kMonthDayYear, kDayMonthYear, kYearMonthDay };

// The first of d, y or m in either case decides: "dd.MM.yyyy" reads day first and "yyyy-MM-dd"
// reads year first. A format with none of these letters reads month first.
DateOrder OrderOf(std::string_view shortDateFormat) {
    for (char c : shortDateFormat) {
        if (c == 'd' || c == 'D') return DateOrder::kDayMonthYear;
        if (c == 'y' || c == 'Y') return DateOrder::kYearMonthDay;
        if (c == 'M' || c == 'm') return DateOrder::kMonthDayYear;
    }
    return DateOrder::kMonthDayYear;
}

struct Number {
    int64_t value = 0;
    // Kept apart from the value so that WindowedYear can tell "24" from "0024".
    std::size_t digitCount = 0;
};

struct TimeOfDay {
    int64_t hour = 0;
    int64_t minute = 0;
    int64_t second = 0;
    int64_t millisecond = 0;
};

// A read position in the decoded text with the small steps of the date and
// time grammar; every step either consumes what it matched or nothing.
class Scanner {
public:
    Scanner(std::string_view text, const RegionalSettings& settings)
        : text_(DecodeUtf8(text)),
          markers_{DecodeUtf8(settings.timeAMString), DecodeUtf8(settings.timePMString), U"AM",
                   U"PM"} {}

    std::size_t Position() const { return pos_; }
    void Reset(std::size_t pos) { pos_ = pos; }
    bool AtEnd() const { return pos_ == text_.size(); }

    bool SkipSpaces() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] == U' ') ++pos_;
        return pos_ != start;
    }

    /// Spaces, then the separator; nothing is consumed when it is absent.
    bool Separator(const std::u32string& separator) {
        const std::size_t start = pos_;
        SkipSpaces();
        // An empty separator never matches, so a field that has no separator in the settings
        // cannot be followed by another field.
        if (!separator.empty() && text_.compare(pos_, separator.size(), separator) == 0) {
            pos_ += separator.size();
            return true;
        }
        pos_ = start;
        return false;
    }

    /// Spaces, then an unsigned decimal number.
    std::optional<Number> ReadNumber() {
        const std::size_t start = pos_;
        SkipSpaces();
        Number number;
        while (pos_ < text_.size() && text_[pos_] >= U'0' && text_[pos_] <= U'9') {
            // Once the value reaches the cap it stops growing but the digits are still consumed,
            // which keeps int64 from overflowing. Every field rejects a value that large.
            if (number.value < kNumberCap) number.value = number.value * 10 + (text_[pos_] - U'0');
            ++number.digitCount;
            ++pos_;
        }
        if (number.digitCount == 0) {
            pos_ = start;
            return std::nullopt;
        }
        return number;
    }

    /// Spaces, then a morning or afternoon marker in any letter case: true
    /// for the afternoon.
    std::optional<bool> ReadMarker() {
        const std::size_t start = pos_;
        SkipSpaces();
        for (int k = 0; k < 4; ++k) {
            // An empty regional marker never matches, so only the English one applies in its
            // place.
            if (MatchCaseless(markers_[k])) return k % 2 == 1;
        }
        pos_ = start;
        return std::nullopt;
    }

private:
    bool MatchCaseless(const std::u32string& word) {
        // Checks the room left before comparing, so the comparison never reads past the end of the
        // text.
        if (word.empty() || text_.size() - pos_ < word.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (ToLowerChar(text_[pos_ + k]) != ToLowerChar(word[k])) return false;
        }
        pos_ += word.size();
        return true;
    }

    std::u32string text_;
    std::u32string markers_[4];
    std::size_t pos_ = 0;
};

int64_t WindowedYear(const Number& year, int currentYear) {
    if (year.digitCount > 2) return year.value;
    const int64_t low = currentYear - 50;
    // Puts short years into the 100 years starting 50 before the current year. For 2024 the window
    // starts at 1974: "80" gives 1980, and "30" gives 1930, which is below 1974 and becomes 2030.
    // The double modulo keeps the remainder non-negative when the window starts before year 0.
    int64_t candidate = low - ((low % 100) + 100) % 100 + year.value;
    if (candidate < low) candidate += 100;
    return candidate;
}

// Two or three numbers with the date separator, an optional closing
// separator; the day number of the date when it exists.
std::optional<int64_t> ReadDate(Scanner& in, const RegionalSettings& settings, CivilDate today) {
    const std::u32string dateSeparator = DecodeUtf8(settings.dateSeparator);
    Number numbers[3];
    int count = 0;
    auto first = in.ReadNumber();
    if (!first) return std::nullopt;
    numbers[count++] = *first;
    while (count < 3) {
        const std::size_t beforeSeparator = in.Position();
        if (!in.Separator(dateSeparator)) break;
        auto next = in.ReadNumber();
        if (!next) {
            // A separator with no number after it is given back to the text, so that only the
            // optional closing separator below can take it.
            in.Reset(beforeSeparator);
            break;
        }
        numbers[count++] = *next;
    }
    // A single number is never a date. Reading it as an hour is left to ReadDateText.
    if (count < 2) return std::nullopt;
    in.Separator(dateSeparator);

    const DateOrder order = OrderOf(settings.shortDateFormat);
    // With only two numbers the year is today's.
    int64_t year = today.year;
    int64_t month = 0;
    int64_t day = 0;
    if (count == 3) {
        switch (order) {
            case DateOrder::kDayMonthYear:
                day = numbers[0].value, month = numbers[1].value;
                year = WindowedYear(numbers[2], today.year);
                break;
            case DateOrder::kYearMonthDay:
                year = WindowedYear(numbers[0], today.year);
                month = numbers[1].value, day = numbers[2].value;
                break;
            case DateOrder::kMonthDayYear:
                month = numbers[0].value, day = numbers[1].value;
                year = WindowedYear(numbers[2], today.year);
                break;
        }
    } else if (order == DateOrder::kDayMonthYear) {
        day = numbers[0].value, month = numbers[1].value;
    } else {
        month = numbers[0].value, day = numbers[1].value;
    }
    // The range is checked before the casts to int, because a capped field can be far larger than
    // an int holds.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
        return std::nullopt;
    }
    const CivilDate date{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
    // Rejects days that the month does not have, such as 31 April or 29 February of a common year.
    if (!IsValidDate(date)) return std::nullopt;
    return DayNumberFromDate(date);
}

// Hours[:minutes[:seconds[<decimal separator>milliseconds]]] with one
// optional marker before or after.
std::optional<TimeOfDay> ReadTime(Scanner& in, const RegionalSettings& settings) {
    const std::u32string timeSeparator = DecodeUtf8(settings.timeSeparator);
    const std::u32string decimalSeparator = DecodeUtf8(settings.decimalSeparator);
    std::optional<bool> afternoon = in.ReadMarker();
    TimeOfDay time;
    auto hour = in.ReadNumber();
    if (!hour) return std::nullopt;
    time.hour = hour->value;
    if (in.Separator(timeSeparator)) {
        auto minute = in.ReadNumber();
        if (!minute) return std::nullopt;
        time.minute = minute->value;
        if (in.Separator(timeSeparator)) {
            auto second = in.ReadNumber();
            if (!second) return std::nullopt;
            time.second = second->value;
            // Milliseconds may follow the seconds only, and only after the decimal separator of
            // the settings.
            if (in.Separator(decimalSeparator)) {
                auto millisecond = in.ReadNumber();
                if (!millisecond) return std::nullopt;
                time.millisecond = millisecond->value;
            }
        }
    }
    // A marker after the time is read only if none came before it, so there is at most one marker.
    if (!afternoon) afternoon = in.ReadMarker();
    if (afternoon) {
        // With a marker the hour must be 1 to 12. 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes
        // 15.
        if (time.hour < 1 || time.hour > 12) return std::nullopt;
        if (time.hour == 12) time.hour = 0;
        if (*afternoon) time.hour += 12;
    }
    if (time.hour >= 24 || time.minute >= 60 || time.second >= 60 || time.millisecond >= 1000) {
        return std::nullopt;
    }
    return time;
}

double TimeFraction(const TimeOfDay& time) {
    const int64_t ms =
        time.hour * 3600000 + time.minute * 60000 + time.second * 1000 + time.millisecond;
    // 06:00 gives 21600000 / 86400000 = 0.25.
    return static_cast<double>(ms) / kMillisecondsPerDay;
}

double Combine(int64_t dayNumber, const TimeOfDay& time) {
    const double day = static_cast<double>(dayNumber);
    // On the negative side the time is subtracted, so day -1 at 06:00 is -1.25. This is the form
    // that DateTimeToText splits by truncation. Day 0 takes the positive branch.
    return dayNumber < 0 ? day - TimeFraction(time) : day + TimeFraction(time);
}

void AppendPadded(std::string& out, int64_t value, int width) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value < 0 ? -value : value);
    const std::size_t length = static_cast<std::size_t>(end.ptr - buffer);
    if (value < 0) out.push_back('-');
    // The sign goes before the zeros: -5 at width 2 gives "-05".
    if (length < static_cast<std::size_t>(width)) out.append(width - length, '0');
    out.append(buffer, length);
}

// Expands a date or time format (see WalkFormat): `field(out, i, run)`
// writes the field that starts at i and returns how many characters it took.
template <class Field>
std::string ExpandFormat(std::string_view format, char separator, std::string_view separatorText,
                         Field field) {
    std::string out;
    WalkFormat(
        format, separator, separatorText,
        [&](std::size_t i, std::size_t run) { return field(out, i, run); },
        [&](std::string_view text) { out += text; });
    return out;
}

std::string FormatDate(const CivilDate& date, const RegionalSettings& settings) {
    const std::string_view format = settings.shortDateFormat;
    return ExpandFormat(format, '/', settings.dateSeparator,
                        [&](std::string& out, std::size_t i, std::size_t run) -> std::size_t {
                            // One letter writes the field unpadded, and two or more pad it to 2.
                            // Only d, M and y are date fields here, and any other letter returns
                            // 0, which makes WalkFormat copy it as literal text.
                            const int width = run >= 2 ? 2 : 1;
                            switch (format[i]) {
                                case 'd':
                                    AppendPadded(out, date.day, width);
                                    return run;
                                case 'M':
                                    AppendPadded(out, date.month, width);
                                    return run;
                                case 'y':
                                    if (run <= 2) {
                                        // "yy" writes the last two digits, so 2024 gives "24". The
                                        // double modulo keeps them non-negative for years before
                                        // 0.
                                        AppendPadded(out, ((date.year % 100) + 100) % 100, 2);
                                    } else {
                                        AppendPadded(out, date.year, 4);
                                    }
                                    return run;
                                default:
                                    return 0;
                            }
                        });
}

std::string FormatTime(const TimeOfDay& time, const RegionalSettings& settings) {
    const std::string_view format = settings.longTimeFormat;
    return ExpandFormat(
        format, ':', settings.timeSeparator,
        [&](std::string& out, std::size_t i, std::size_t run) -> std::size_t {
            const int width = run >= 2 ? 2 : 1;
            switch (format[i]) {
                case 'H':
                    AppendPadded(out, time.hour, width);
                    return run;
                case 'h':
                    // The 12-hour field shows midnight and noon as 12 and 13:00 as 1.
                    AppendPadded(out, time.hour % 12 == 0 ? 12 : time.hour % 12, width);
                    return run;
                case 'm':
                    AppendPadded(out, time.minute, width);
                    return run;
                case 's':
                    AppendPadded(out, time.second, width);
                    return run;
                default:
                    break;
            }
            // "AP" writes the regional morning text before noon and the afternoon text from noon
            // on.
            if (format.substr(i, 2) == "AP") {
                out += time.hour < 12 ? settings.timeAMString : settings.timePMString;
                return 2;
            }
            return 0;
        });
}

}  // namespace

std::optional<double> ReadDateText(std::string_view text, const RegionalSettings& settings,
                                   CivilDate today) {
    // A date comes first, either alone or followed by at least one space and a time. If that
    // fails, the whole text is read again from its start as a time alone on day 0, so "12" gives
    // 0.5.
    Scanner in(text, settings);
    if (auto dayNumber = ReadDate(in, settings, today)) {
        const bool blank = in.SkipSpaces();
        // A date alone gives a whole day number with no fraction.
        if (in.AtEnd()) return static_cast<double>(*dayNumber);
        if (blank) {
            if (auto time = ReadTime(in, settings)) {
                in.SkipSpaces();
                if (in.AtEnd()) return Combine(*dayNumber, *time);
            }
        }
    }
    in.Reset(0);
    if (auto time = ReadTime(in, settings)) {
        in.SkipSpaces();
        if (in.AtEnd()) return TimeFraction(*time);
    }
    return std::nullopt;
}

double ParseDateText(std::string_view text, const RegionalSettings& settings, CivilDate today) {
    if (auto value = ReadDateText(text, settings, today)) return *value;
    // Throws ConvertError, the error type that callers of the text conversions receive.
    throw ConvertError("'" + std::string(text) + "' is not a valid date and time");
}

std::string DateTimeToText(double value, const RegionalSettings& settings) {
    // Far beyond any calendar date (and NaN): show the plain number.
    if (!(std::fabs(value) < 1e11)) return NumberToText(value, settings);
    // Before day 0 the value is the day minus the time of day, so the day is
    // the value truncated and the time its fraction's magnitude.
    int64_t dayNumber = static_cast<int64_t>(std::trunc(value));
    int64_t ms =
        std::llround(std::fabs(value - static_cast<double>(dayNumber)) * kMillisecondsPerDay);
    // Rounding can reach a full day, for example when the fraction is within half a millisecond of
    // 1. That time is carried into the next day at midnight.
    if (ms >= 86400000) {
        ms -= 86400000;
        dayNumber += 1;
    }
    const TimeOfDay time{ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000};
    std::string out = FormatDate(DateFromDayNumber(dayNumber), settings);
    // Midnight to the second shows the date alone. Milliseconds are never written, and alone they
    // do not make the time appear.
    if (time.hour != 0 || time.minute != 0 || time.second != 0) {
        out += ' ';
        out += FormatTime(time, settings);
    }
    return out;
}

}  // namespace torv
