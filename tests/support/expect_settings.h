/*
 * Compares two RegionalSettings with one EXPECT_EQ per field, so a failure names the field that
 * differs. It also builds expected values from seven texts given date first, then time, then the
 * decimal separator, as kCLocale is built.
 */
#pragma once

// What the tests of regional settings compare them with.

#include <gtest/gtest.h>

#include "text/regional_settings.h"

namespace torv::testing {

inline void ExpectSettings(const RegionalSettings& s, const RegionalSettings& expected) {
    EXPECT_EQ(s.shortDateFormat, expected.shortDateFormat);
    EXPECT_EQ(s.dateSeparator, expected.dateSeparator);
    EXPECT_EQ(s.longTimeFormat, expected.longTimeFormat);
    EXPECT_EQ(s.timeSeparator, expected.timeSeparator);
    EXPECT_EQ(s.timeAMString, expected.timeAMString);
    EXPECT_EQ(s.timePMString, expected.timePMString);
    EXPECT_EQ(s.decimalSeparator, expected.decimalSeparator);
}

inline RegionalSettings Expected(const char* dateFormat, const char* dateSeparator,
                                 const char* timeFormat, const char* timeSeparator, const char* am,
                                 const char* pm, const char* decimal) {
    // The braces follow the struct's member order, separators first, so this line reorders the
    // parameters to match.
    return {dateSeparator, timeSeparator, decimal, dateFormat, timeFormat, am, pm};
}

inline const RegionalSettings kCLocale =
    Expected("MM/dd/yy", "/", "HH:mm:ss", ":", "AM", "PM", ".");

}  // namespace torv::testing
