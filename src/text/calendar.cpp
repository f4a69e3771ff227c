/*
 * Converts between proleptic Gregorian dates and day numbers counted from 30 December 1899, and
 * supplies the leap-year and month-length rules that validation needs. Both conversions move the
 * start of the year to 1 March and count in 400-year eras of 146097 days. FloorDiv puts negative
 * years and day numbers into the right era, and the constant moves the zero of the count from 1
 * March of year 0 to the epoch.
 */
#include "text/calendar.h"

namespace torv {
namespace {

// Days from 1 March of year 0 (proleptic Gregorian) to 30 December 1899.
constexpr int64_t kEpochFromMarchZero = 693899;

}  // namespace

int64_t FloorDiv(int64_t a, int64_t b) {
    // Truncating division, less one when there is a remainder and the signs differ: -7 / 2 gives
    // -3 - 1 = -4.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

bool IsLeapYear(int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int64_t year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(const CivilDate& date) {
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

// Counted in 400-year eras starting on 1 March, so that the leap day is the
// last day of its year.
int64_t DayNumberFromDate(const CivilDate& date) {
    // January and February count as the last two months of the year before, so 29 February falls
    // at the end of its year.
    const int64_t year = static_cast<int64_t>(date.year) - (date.month <= 2 ? 1 : 0);
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t monthFromMarch = (date.month + 9) % 12;
    // March maps to month 0 and April to (153 + 2) / 5 = 31 days in. 30 December 1899 traces to
    // era 4 and day of era 109511, and the constant brings that to 0.
    const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - kEpochFromMarchZero;
}

CivilDate DateFromDayNumber(int64_t dayNumber) {
    const int64_t z = dayNumber + kEpochFromMarchZero;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = static_cast<int>(era * 400 + yearOfEra + (date.month <= 2 ? 1 : 0));
    return date;
}

}  // namespace torv
