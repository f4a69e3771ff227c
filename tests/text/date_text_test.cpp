/*
 * Tests ParseDateText and DateTimeToText, which convert between text and a day number whose
 * fraction is the time of day, with day 0 being 30.12.1899. Parsing takes a fixed today, so a
 * missing or two-digit year resolves the same way on every run. A rejected text must raise
 * ConvertError quoting it. The writer is checked for rounding, values outside the calendar, round
 * trips and independence from the global C locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

#include "text/errors.h"
#include "text/text_conversions.h"

namespace torv {
namespace {

// A text without a year takes 2024 from this day, and two-digit years are read as 1974..2073.
constexpr CivilDate kToday{2024, 6, 15};

RegionalSettings DayMonthYear() {  // the defaults: dd.MM.yyyy, H:mm:ss, comma
    return RegionalSettings{};
}

RegionalSettings MonthDayYear() {
    return {.dateSeparator = "/",
            .decimalSeparator = ".",
            .shortDateFormat = "M/d/yy",
            .longTimeFormat = "h:mm:ss AP"};
}

// Empty markers leave a 24-hour clock with no AM or PM to read.
RegionalSettings YearMonthDay() {
    return {.dateSeparator = "-",
            .shortDateFormat = "yyyy-MM-dd",
            .longTimeFormat = "HH:mm:ss",
            .timeAMString = "",
            .timePMString = ""};
}

RegionalSettings Russian() {
    return {.timeAMString = "\xD0\x94\xD0\x9F",   // ДП
            .timePMString = "\xD0\x9F\xD0\x9F"};  // ПП
}

// Passes only on a ConvertError that quotes the exact text; an accepted text is reported with its
// value, and any other exception fails the test.
void ExpectRejected(const std::string& text, const RegionalSettings& settings) {
    try {
        const double value = ParseDateText(text, settings, kToday);
        ADD_FAILURE() << "accepted '" << text << "' as " << value;
    } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid date and time");
    }
}

struct DateCase {
    std::string text;
    double value;
};

template <std::size_t N>
void ExpectAccepted(const DateCase (&cases)[N], const RegionalSettings& settings) {
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDateText(c.text, settings, kToday), c.value) << "'" << c.text << "'";
    }
}

// The time of day as a fraction of the day, computed as the parser does.
double Time(int hour, int minute, int second, int millisecond = 0) {
    // Whole milliseconds are summed before a single division, so Time(13, 30, 0) is exactly
    // 48600000 / 86400000 = 0.5625.
    return (hour * 3600000 + minute * 60000 + second * 1000 + millisecond) / 86400000.0;
}

TEST(ParseDateText, DayMonthYear) {
    // Spaces and one trailing separator are allowed. A one- or two-digit year uses the window, so
    // "05.12.80" is 1980, while "05.12.0010" keeps year 10. Without a year, "05.12" is 36865 plus
    // the 8766 days to 05.12.2024. Before day 0 the time counts away from zero: -1 - 0.25 = -1.25.
    const DateCase cases[] = {
        {"05.12.2000", 36865},
        {"06.12.2000", 36866},
        {"04.12.2000", 36864},
        {"5.12.2000", 36865},
        {"  5 . 12 .2000 . ", 36865},
        {"05.12.2000.", 36865},
        {"05.12.2000 12:00", 36865.5},
        {"04.12.2000 12:00", 36864.5},
        {"05.12.2000   6", 36865.25},
        {"05.12.00", 36865},
        {"05.12.0", 36865},   // one digit: in the window too
        {"05.12.10", 40517},  // 2010
        {"05.12.80", 29560},  // 1980
        {"01.01.74", 27030},  // 1974: the window's first year
        {"31.12.73", 63554},  // 2073: its last
        {"05.12", 45631},     // 2024
        {"05.12.", 45631},
        {"29.02.2000", 36585},
        {"01.01.0001", -693593},
        {"31.12.9999", 2958465},
        {"05.12.0010", -689968},  // more than two digits: as written
        {"30.12.1899", 0},
        {"29.12.1899 06:00", -1.25},
        {"28.12.1899 18:00", -2.75},
        {"0005.0012.2000", 36865},
    };
    ExpectAccepted(cases, DayMonthYear());
}

TEST(ParseDateText, MonthDayYearAndYearMonthDay) {
    // On the 12-hour clock 12 AM is midnight and 12 PM is noon; the marker may come before or
    // after the time, in any letter case.
    const DateCase mdy[] = {
        {"12/5/2000", 36865},
        {"12/5/00", 36865},
        {"12/5", 45631},
        {"12/5/00 1:30 PM", 36865 + Time(13, 30, 0)},
        {"12/5/00 pm 1:30", 36865 + Time(13, 30, 0)},
        {"12/5/00 12:00:00 AM", 36865},
        {"12/5/00 12 pM", 36865.5},
        {"12/5/00 11:59:59.500PM", 36865 + Time(23, 59, 59, 500)},
    };
    ExpectAccepted(mdy, MonthDayYear());
    const DateCase ymd[] = {
        {"2000-12-05", 36865},
        {"00-12-5", 36865},
        {"2000-12-05 23:59:59,999", 36865 + Time(23, 59, 59, 999)},
    };
    ExpectAccepted(ymd, YearMonthDay());
    // With the year first, two numbers are month and day.
    EXPECT_EQ(ParseDateText("12-05", YearMonthDay(), kToday), 45631);
}

// A time alone is a fraction of day 0: "6" is 6/24 = 0.25.
TEST(ParseDateText, TimeOfDayAlone) {
    const DateCase cases[] = {
        {"12:00", 0.5},
        {"6", 0.25},
        {"05", Time(5, 0, 0)},
        {" 18:00:00 ", 0.75},
        {"0:00:01,500", 1.5 / 86400},
        {"6 PM", 0.75},
        {"am 12:30", Time(0, 30, 0)},
        {"6 \xD0\xBF\xD0\xBF", 0.75},  // пп: the Russian marker in lower case
        {"\xD0\x94\xD0\x9F 6", 0.25},
        {"23:59:59,999", Time(23, 59, 59, 999)},
    };
    ExpectAccepted(cases, Russian());
}

TEST(ParseDateText, RejectedTexts) {
    // Each text breaks one rule: an impossible day, month or year; extra separators or numbers;
    // trailing words or a tab; a time part past its range; a 12-hour marker given twice or with an
    // hour outside 1..12; another date separator; or a leading sign.
    const std::string dmy[] = {
        "",
        " ",
        "31.04.2001",
        "29.02.2001",
        "00.12.2000",
        "05.13.2000",
        "05.00.2000",
        "05.12.0000",
        "05.12.10000",
        "05.12.2000.5",
        "05.12.2000..",
        "05.12.2000 x",
        "05.12.2000 24:00",
        "12:60",
        "12:00:60",
        "12:00:00,1000",
        "0 PM",
        "13 PM",
        "PM",
        "12:",
        "12:00:",
        "AM 5 PM",
        "5 PM AM",
        "05.12.2000 12:00 5",
        "05/12/2000",
        "1.5.2000.1",
        ".05.12.2000",
        "05.12.2000\t",
        "5.12.2000 12:00:00.5",
        "-5.12.2000",
        "+5.12.2000",
        "05.12.99999999999999999999",
    };
    for (const auto& text : dmy) ExpectRejected(text, DayMonthYear());
    ExpectRejected("12/5/2000 14 PM", MonthDayYear());
    ExpectRejected("2000-02-30", YearMonthDay());
}

TEST(DateTimeToText, FormatsAndOmitsAWholeDaysTime) {
    const RegionalSettings dmy = DayMonthYear();
    // The time is rounded to whole seconds and left out when it rounds to zero: 0.4 s vanishes,
    // 0.9996 s shows as 0:00:01, and 0.9999999999 of a day becomes the next midnight.
    EXPECT_EQ(DateTimeToText(36865, dmy), "05.12.2000");
    EXPECT_EQ(DateTimeToText(36865.5, dmy), "05.12.2000 12:00:00");
    EXPECT_EQ(DateTimeToText(36865 + 0.4 / 86400, dmy), "05.12.2000");  // 400 ms only
    EXPECT_EQ(DateTimeToText(36865 + 0.9996 / 86400, dmy), "05.12.2000 0:00:01");
    EXPECT_EQ(DateTimeToText(36865.9999999999, dmy), "06.12.2000");  // rounds to midnight
    EXPECT_EQ(DateTimeToText(0, dmy), "30.12.1899");
    EXPECT_EQ(DateTimeToText(0.75, dmy), "30.12.1899 18:00:00");
    EXPECT_EQ(DateTimeToText(-1.25, dmy), "29.12.1899 6:00:00");
    EXPECT_EQ(DateTimeToText(-693593, dmy), "01.01.0001");
    EXPECT_EQ(DateTimeToText(2958465, dmy), "31.12.9999");

    const RegionalSettings mdy = MonthDayYear();
    EXPECT_EQ(DateTimeToText(36865, mdy), "12/5/00");
    EXPECT_EQ(DateTimeToText(36865 + Time(13, 30, 0), mdy), "12/5/00 1:30:00 PM");
    EXPECT_EQ(DateTimeToText(36865 + Time(0, 30, 0), mdy), "12/5/00 12:30:00 AM");

    // Quoted text is copied as is, and '/' and ':' in the formats become the settings' separators,
    // so 15:15 is written "03.15 PM".
    RegionalSettings literal = DayMonthYear();
    literal.shortDateFormat = "yyyy/M/d 'г.'";
    literal.dateSeparator = "-";
    literal.longTimeFormat = "hh:mm AP";
    literal.timeSeparator = ".";
    EXPECT_EQ(DateTimeToText(36865 + Time(15, 15, 0), literal), "2000-12-5 г. 03.15 PM");
}

TEST(DateTimeToText, OutsideTheCalendarStillGivesText) {
    const RegionalSettings dmy = DayMonthYear();
    // Past year 9999 the year is written with five digits; huge or NaN values need only give some
    // text rather than throw.
    EXPECT_EQ(DateTimeToText(3000000, dmy), "19.09.10113");
    EXPECT_FALSE(DateTimeToText(-1e9, dmy).empty());
    EXPECT_FALSE(DateTimeToText(1e300, dmy).empty());
    EXPECT_FALSE(DateTimeToText(std::numeric_limits<double>::quiet_NaN(), dmy).empty());
}

TEST(DateTimeToText, RoundTripsThroughParse) {
    // Whole seconds: the text shows no milliseconds.
    const double values[] = {
        36865,          36865.5, 36866 + Time(7, 15, 0), 45000 + Time(23, 30, 59),
        Time(12, 0, 0), -1.25,   -400 - Time(18, 0, 1),  2958465 + Time(23, 59, 59)};
    const RegionalSettings fourDigitYears[] = {DayMonthYear(), YearMonthDay(), Russian()};
    for (const auto& s : fourDigitYears) {
        for (double v : values) {
            const std::string text = DateTimeToText(v, s);
            EXPECT_EQ(ParseDateText(text, s, kToday), v) << text;
        }
    }
    // Two-digit years name 1974..2073 from 2024.
    for (double v :
         {36865.0, 27030 + Time(0, 0, 1), 63554 + Time(12, 59, 0), 45000 + Time(0, 30, 0)}) {
        // Values on the window's first and last days must keep their century when the two-digit
        // year is read back.
        const std::string text = DateTimeToText(v, MonthDayYear());
        EXPECT_EQ(ParseDateText(text, MonthDayYear(), kToday), v) << text;
    }
}

TEST(DateText, UnaffectedByTheGlobalLocale) {
    // The first installed locale with a decimal comma becomes the global one. The conversions must
    // still follow the settings, reading the point before milliseconds, and the C locale is
    // restored afterwards.
    const char* names[] = {"de_DE.UTF-8", "ru_RU.UTF-8", "de_DE.utf8", "ru_RU.utf8"};
    bool set = false;
    for (const char* name : names) set = set || std::setlocale(LC_ALL, name) != nullptr;
    if (!set) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(ParseDateText("12/5/00 11:59:59.500PM", MonthDayYear(), kToday),
              36865 + Time(23, 59, 59, 500));
    EXPECT_EQ(DateTimeToText(36865 + Time(13, 30, 0), MonthDayYear()), "12/5/00 1:30:00 PM");
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace torv
