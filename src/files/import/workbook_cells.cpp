/*
 * Turns spreadsheet date and time values into the texts of Date and Time cells: serial day numbers
 * whose fraction is the time of day, ISO 8601 dates and date-times, and ISO 8601 durations. Each
 * parser rounds to the whole second. The two date parsers carry a rounding that reaches 86400
 * seconds into the next day; the duration parser refuses it instead. Dates are written as
 * YYYY-MM-DD and times as hh:mm:ss through DateText and TimeText. A text that does not parse
 * whole, or that gives no valid date, yields nothing, so the caller can fall back to another kind
 * of cell.
 */
#include "files/import/workbook_cells.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "text/calendar.h"

namespace torv::files {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
/// Days from 30 December 1899 to 1 January 1904.
constexpr int64_t k1904Offset = 1462;

// Each digit comes from n/10 and n%10, so n must be 0 to 99; TimeText's callers pass fewer than
// 86400 seconds, which keeps hours at most 23.
std::string TwoDigits(int64_t n) {
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

std::string TimeText(int64_t seconds) {
    return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" +
           TwoDigits(seconds % 60);
}

// The text is zero-padded YYYY-MM-DD; a day number whose date IsValidDate rejects yields nothing
// rather than a text.
std::optional<std::string> DateText(int64_t dayNumber) {
    const CivilDate date = DateFromDayNumber(dayNumber);
    if (!IsValidDate(date)) return std::nullopt;
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return std::string(text);
}

/// A number of `count` digits at `pos`, or -1.
int Digits(std::string_view text, std::size_t pos, std::size_t count) {
    // Checking the length first lets callers probe positions past the end of a short text, which
    // then gives -1 instead of reading beyond it.
    if (pos + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

/// Seconds with an optional fraction, rounded to the second: "05", "05.5".
std::optional<int64_t> Seconds(std::string_view text) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be a number from 0 up to but not including 60, so "5x" or "60" yield
    // nothing; "59.6" still rounds to 60, which callers add to a total that carries it into the
    // next minute.
    if (error != std::errc() || end != text.data() + text.size() || seconds < 0 || seconds >= 60) {
        return std::nullopt;
    }
    return std::llround(seconds);
}

}  // namespace

std::optional<FileCell> SerialDateCell(std::string_view serial, bool timeOnly, bool from1904) {
    double value = 0;
    // The serial must parse whole, be finite and lie within 3e6 days either way; anything else
    // yields nothing, so the caller keeps the cell a number.
    const auto [end, error] = std::from_chars(serial.data(), serial.data() + serial.size(), value);
    if (error != std::errc() || end != serial.data() + serial.size() || !std::isfinite(value) ||
        std::fabs(value) > 3e6) {
        return std::nullopt;
    }
    // Flooring keeps the time of day non-negative for negative serials: -0.25 gives day -1 and
    // 0.75 of a day, 64800 seconds, 18:00:00.
    int64_t days = static_cast<int64_t>(std::floor(value));
    int64_t seconds = std::llround((value - static_cast<double>(days)) * kSecondsPerDay);
    // 0.9999999 of a day is 86399.99 seconds, which rounds to 86400 and is carried: the next day
    // at 00:00:00.
    if (seconds == kSecondsPerDay) {
        ++days;
        seconds = 0;
    }
    // A time of day alone is day 0, whatever the style says.
    if (timeOnly || (days == 0 && !from1904)) return FileCell{CellKind::Time, TimeText(seconds)};
    // In the 1904 system serial 0 is 1 January 1904, so it is a date and not a time; the offset
    // moves it onto the count from 30 December 1899.
    if (from1904) {
        days += k1904Offset;
    } else if (days < 61) {
        // Serial 60 is the 29 February 1900 that never was; below it the
        // serials count from 31 December 1899.
        if (days == 60 || days < 1) return std::nullopt;
        // Serial 1 becomes day number 2, two days after 30 December 1899.
        days += 1;
    }
    auto date = DateText(days);
    if (!date) return std::nullopt;
    // Midnight leaves the date alone; a serial of 45000.5 gives the date followed by 12:00:00.
    if (seconds != 0) *date += " " + TimeText(seconds);
    return FileCell{CellKind::Date, std::move(*date)};
}

std::optional<FileCell> IsoDateCell(std::string_view iso) {
    const int year = Digits(iso, 0, 4);
    const int month = Digits(iso, 5, 2);
    const int day = Digits(iso, 8, 2);
    // The three numbers are checked before the separators are indexed, and the day needs ten
    // characters, so a short text never reads past its end.
    if (year < 0 || month < 0 || day < 0 || iso[4] != '-' || iso[7] != '-') return std::nullopt;
    const CivilDate date{year, month, day};
    if (!IsValidDate(date)) return std::nullopt;
    int64_t dayNumber = DayNumberFromDate(date);
    int64_t seconds = 0;
    // Anything after the date must be a full Thh:mm:ss with an optional fraction; a bare T12:00
    // yields nothing.
    if (iso.size() > 10) {
        const int hours = Digits(iso, 11, 2);
        const int minutes = Digits(iso, 14, 2);
        const auto secs = iso.size() >= 19 ? Seconds(iso.substr(17)) : std::nullopt;
        if (iso[10] != 'T' || hours < 0 || hours > 23 || minutes < 0 || minutes > 59 ||
            iso[13] != ':' || iso.size() < 19 || iso[16] != ':' || !secs) {
            return std::nullopt;
        }
        seconds = hours * 3600 + minutes * 60 + *secs;
        // 23:59:59.6 rounds to 86400 seconds and moves to 00:00:00 of the next day.
        if (seconds == kSecondsPerDay) {
            ++dayNumber;
            seconds = 0;
        }
    }
    auto text = DateText(dayNumber);
    if (!text) return std::nullopt;
    if (seconds != 0) *text += " " + TimeText(seconds);
    return FileCell{CellKind::Date, std::move(*text)};
}

std::optional<FileCell> DurationTimeCell(std::string_view duration) {
    if (!duration.starts_with("PT")) return std::nullopt;
    duration.remove_prefix(2);
    int64_t total = 0;
    // Each part cuts its number, up to its unit letter, off the front of what is left; a unit that
    // is absent adds nothing. Only the seconds may have a fraction.
    const auto part = [&](char unit, int64_t scale, bool fraction) -> bool {
        const auto at = duration.find(unit);
        if (at == std::string_view::npos) return true;
        const std::string_view number = duration.substr(0, at);
        duration.remove_prefix(at + 1);
        if (fraction) {
            const auto secs = Seconds(number);
            if (!secs) return false;
            total += *secs;
            return true;
        }
        int64_t n = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
        if (error != std::errc() || end != number.data() + number.size() || n < 0) return false;
        total += n * scale;
        return true;
    };
    // Hours, minutes and seconds are each optional but must come in that order, and nothing may
    // remain after them: PT1H30M gives 5400 seconds, 01:30:00. A total of a day or more yields
    // nothing.
    if (!part('H', 3600, false) || !part('M', 60, false) || !part('S', 1, true) ||
        !duration.empty() || total >= kSecondsPerDay) {
        return std::nullopt;
    }
    return FileCell{CellKind::Time, TimeText(total)};
}

}  // namespace torv::files
