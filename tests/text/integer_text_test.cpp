/*
 * Tests ParseIntegerText's 32-bit results: decimal with an optional sign after leading spaces, or
 * hexadecimal after $, x or 0x in either case. A rejected text must raise ConvertError quoting the
 * whole text.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/errors.h"
#include "text/text_conversions.h"

namespace torv {
namespace {

struct IntegerCase {
    std::string text;
    int32_t value;
};

TEST(ParseIntegerText, AcceptedTexts) {
    // Hex reads a 32-bit pattern, so $FFFFFFFF is -1; a minus then negates with wraparound, so
    // -$FFFFFFFF is 1 and -$80000000 stays the minimum. Leading zeros do not count toward the
    // eight hex digits.
    const IntegerCase cases[] = {
        {"12", 12},
        {"  12", 12},
        {"+12", 12},
        {"-3", -3},
        {"007", 7},
        {"-0", 0},
        {"$1F", 31},
        {"x1F", 31},
        {"X1f", 31},
        {"0x1f", 31},
        {"0X1F", 31},
        {"-$10", -16},
        {"+x10", 16},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
        {"-$80000000", -2147483647 - 1},
        {"-$FFFFFFFF", 1},
        {"$0000000000FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"0", 0},
        {"0x0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseIntegerText(c.text), c.value) << "'" << c.text << "'";
    }
}

TEST(ParseIntegerText, RejectedTextsNameTheWholeText) {
    // Only leading spaces are skipped; trailing spaces, tabs, a misplaced sign and values past the
    // int32 range all fail.
    const std::string cases[] = {
        "2147483648", "-2147483649",
        "$100000000", "12 ",
        "1 000",      "1.5",
        "1e3",        "12abc",
        "",           "+",
        "-",          "$",
        "0x",         "x",
        "- 5",        "+-5",
        "\t5",        "5\t",
        "$G",         "0x-1",
        "$ 1",        "99999999999999999999",
    };
    for (const auto& text : cases) {
        try {
            ParseIntegerText(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
        }
    }
}

// A megabyte of leading zeros or spaces must still parse to the value.
TEST(ParseIntegerText, MegabyteOfLeadingZeros) {
    EXPECT_EQ(ParseIntegerText(std::string(1 << 20, '0') + "42"), 42);
    EXPECT_EQ(ParseIntegerText("-$" + std::string(1 << 20, '0') + "1"), -1);
    EXPECT_EQ(ParseIntegerText(std::string(1 << 20, ' ') + "7"), 7);
}

}  // namespace
}  // namespace torv
