// Checks ParseDateText under several regional settings. Input layout: byte 0
// picks the settings, byte 1 the current date, the rest is the text (the
// digits '0'..'5' and '0'..'3' select settings and date 0..5 and 0..3, so
// seed files stay readable). Properties:
// - an accepted text gives a finite value whose day is a date of years
//   1..9999 and whose time of day lies in [0, 1);
// - DateTimeToText of that value parses back, with the same settings, to the
//   same day and to the time of day the long time format shows (seconds or
//   minutes), within 1 ms;
// - a rejected text fails with the exact conversion message.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "calc/base/errors.h"
#include "fuzz_support.h"
#include "text/calendar.h"
#include "text/regional_settings.h"
#include "text/text_conversions.h"

namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;

struct Case {
    torv::RegionalSettings settings;
    bool showsSeconds;
    bool twoDigitYears;
};

torv::RegionalSettings Make(const char* dateFormat, const char* dateSeparator,
                            const char* timeFormat, const char* timeSeparator,
                            const char* decimalSeparator, const char* am, const char* pm) {
    return {dateSeparator, timeSeparator, decimalSeparator, dateFormat, timeFormat, am, pm};
}

const Case kCases[] = {
    {Make("dd.MM.yyyy", ".", "H:mm:ss", ":", ",", "AM", "PM"), true, false},
    {Make("M/d/yy", "/", "h:mm:ss AP", ":", ".", "AM", "PM"), true, true},
    {Make("yyyy-MM-dd", "-", "HH:mm:ss", ":", ".", "AM", "PM"), true, false},
    // Fullwidth solidus, ratio sign and the Arabic decimal separator: every
    // separator is a multi-byte character.
    {Make("dd/MM/yyyy", "\xEF\xBC\x8F", "HH:mm:ss", "\xE2\x88\xB6", "\xD9\xAB", "AM", "PM"), true,
     false},
    // Cyrillic markers (ДП, ПП) on a 12-hour clock; AM and PM are read too.
    {Make("d.M.yyyy", ".", "h:mm:ss AP", ":", ",", "\xD0\x94\xD0\x9F", "\xD0\x9F\xD0\x9F"), true,
     false},
    // Marker first, no seconds shown.
    {Make("M/d/yyyy", "/", "AP h:mm", ":", ".", "AM", "PM"), false, false},
};
constexpr std::size_t kCaseCount = sizeof kCases / sizeof kCases[0];

const torv::CivilDate kTodays[] = {{2024, 6, 15}, {30, 1, 1}, {9990, 6, 30}, {2000, 2, 29}};
constexpr std::size_t kTodayCount = sizeof kTodays / sizeof kTodays[0];

[[noreturn]] void Violation(const char* what, std::string_view text) {
    fuzz::Violation("date_text_fuzz", what, text);
}

// A date-time value split as the calculation reads it: the day is the value
// truncated toward zero (days before 30 December 1899 subtract their time of
// day), the time of day the magnitude of what is left.
struct Split {
    int64_t day;
    int64_t ms;
};

Split SplitValue(double value) {
    const double day = std::trunc(value);
    return Split{static_cast<int64_t>(day),
                 std::llround(std::fabs(value - day) * static_cast<double>(kMillisecondsPerDay))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const Case& c = kCases[data[0] % kCaseCount];
    const torv::CivilDate today = kTodays[data[1] % kTodayCount];
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

    double value = 0;
    if (!fuzz::Converts("date_text_fuzz", text, "is not a valid date and time",
                        [&] { value = torv::ParseDateText(text, c.settings, today); })) {
        return 0;
    }

    if (!std::isfinite(value)) Violation("non-finite value", text);
    if (value < 0 && value > -1) Violation("value in (-1, 0): no day has it", text);
    const double fraction = std::fabs(value - std::trunc(value));
    if (!(fraction >= 0 && fraction < 1)) Violation("time of day outside [0, 1)", text);
    if (std::fabs(value) > 4e6) Violation("value beyond year 9999", text);
    const Split parsed = SplitValue(value);
    if (parsed.ms >= kMillisecondsPerDay) Violation("time of day rounds to a whole day", text);
    const torv::CivilDate date = torv::DateFromDayNumber(parsed.day);
    if (!torv::IsValidDate(date)) Violation("day is no date of years 1..9999", text);

    // The text shows the time down to the second or the minute, never the
    // milliseconds; a two-digit year only comes back inside today's window.
    const bool yearComesBack =
        !c.twoDigitYears || (date.year >= today.year - 50 && date.year <= today.year + 49);
    const int64_t shownUnit = c.showsSeconds ? 1000 : 60000;
    const Split expected{parsed.day, parsed.ms / shownUnit * shownUnit};

    std::string shown;
    try {
        shown = torv::DateTimeToText(value, c.settings);
        const Split back = SplitValue(torv::ParseDateText(shown, c.settings, today));
        if (yearComesBack && (back.day != expected.day || std::llabs(back.ms - expected.ms) > 1)) {
            std::fprintf(stderr, "shown as '%s'; day %lld ms %lld, back day %lld ms %lld\n",
                         shown.c_str(), static_cast<long long>(expected.day),
                         static_cast<long long>(expected.ms), static_cast<long long>(back.day),
                         static_cast<long long>(back.ms));
            Violation("DateTimeToText and back changed the value", text);
        }
    } catch (const torv::ConvertError&) {
        if (yearComesBack) {
            std::fprintf(stderr, "shown as '%s'\n", shown.c_str());
            Violation("DateTimeToText gave a text that does not parse back", text);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "unexpected exception: %s\n", error.what());
        Violation("exception other than ConvertError in the round trip", text);
    }
    return 0;
}
