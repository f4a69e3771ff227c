/*
 * Tests the day numbering in which 0 is 30.12.1899 and -1 the day before. It checks fixed anchors,
 * walks every day of years 1 to 9999 and back, tries far numbers that must still round-trip, and
 * checks which dates are valid.
 */
#include "text/calendar.h"

#include <gtest/gtest.h>

namespace torv {
namespace {

TEST(Calendar, KnownDayNumbers) {
    EXPECT_EQ(DayNumberFromDate({1899, 12, 30}), 0);
    EXPECT_EQ(DayNumberFromDate({1899, 12, 29}), -1);
    EXPECT_EQ(DayNumberFromDate({1900, 1, 1}), 2);
    EXPECT_EQ(DayNumberFromDate({1900, 3, 1}), 61);  // 1900 is no leap year
    EXPECT_EQ(DayNumberFromDate({2000, 12, 5}), 36865);
    EXPECT_EQ(DayNumberFromDate({1, 1, 1}), -693593);
    EXPECT_EQ(DayNumberFromDate({9999, 12, 31}), 2958465);
}

TEST(Calendar, DayNumbersRoundTripAndStepOneDayAtATime) {
    CivilDate previous = DateFromDayNumber(-693594);
    EXPECT_EQ(previous, (CivilDate{0, 12, 31}));
    // The walk runs one day past 2958465 (31.12.9999), so leaving the calendar's range is checked
    // too. Each number must map back to itself and must be either the next day in its month or the
    // first day after a month's last.
    for (int64_t n = -693593; n <= 2958466; ++n) {
        const CivilDate date = DateFromDayNumber(n);
        ASSERT_EQ(DayNumberFromDate(date), n);
        const bool nextDay = date.year == previous.year && date.month == previous.month &&
                             date.day == previous.day + 1;
        const bool nextMonth =
            date.day == 1 && previous.day == DaysInMonth(previous.year, previous.month) &&
            ((date.month == previous.month + 1 && date.year == previous.year) ||
             (date.month == 1 && previous.month == 12 && date.year == previous.year + 1));
        ASSERT_TRUE(nextDay || nextMonth) << n;
        previous = date;
    }
    // Numbers far outside years 1..9999 must still map back to themselves.
    for (int64_t far :
         {int64_t{-80000000000}, int64_t{-800000}, int64_t{5000000}, int64_t{80000000000}}) {
        EXPECT_EQ(DayNumberFromDate(DateFromDayNumber(far)), far);
    }
}

TEST(Calendar, ValidDates) {
    EXPECT_TRUE(IsValidDate({2000, 2, 29}));
    EXPECT_FALSE(IsValidDate({2001, 2, 29}));
    EXPECT_FALSE(IsValidDate({1900, 2, 29}));
    EXPECT_TRUE(IsValidDate({2004, 2, 29}));
    EXPECT_FALSE(IsValidDate({2001, 4, 31}));
    EXPECT_TRUE(IsValidDate({2001, 12, 31}));
    // Year 0 and year 10000 are invalid, although DateFromDayNumber yields year 0 just before day
    // -693593.
    EXPECT_FALSE(IsValidDate({0, 1, 1}));
    EXPECT_FALSE(IsValidDate({10000, 1, 1}));
    EXPECT_FALSE(IsValidDate({2001, 13, 1}));
    EXPECT_FALSE(IsValidDate({2001, 1, 0}));
    EXPECT_EQ(DaysInMonth(2001, 0), 0);
}

}  // namespace
}  // namespace torv
