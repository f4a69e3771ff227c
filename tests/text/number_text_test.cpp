/*
 * Tests the three number conversions with fixed decimal separators. ParseNumberText reads a long
 * double, correctly rounded however many digits come, and rejects with the whole text quoted.
 * NumberToText writes fifteen significant digits, plain or scientific. ShortestNumberText writes
 * the fewest digits that read back, rounded to double, to the same bits. The last test repeats the
 * conversions under a global locale with a decimal comma.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>

#include "text/errors.h"
#include "text/text_conversions.h"

namespace torv {
namespace {

// Only the decimal separator changes, so the two settings differ in nothing else.
RegionalSettings WithSeparator(const char* separator) {
    RegionalSettings settings;
    settings.decimalSeparator = separator;
    return settings;
}

const RegionalSettings kComma = WithSeparator(",");
const RegionalSettings kPoint = WithSeparator(".");

void ExpectRejected(const std::string& text, const RegionalSettings& settings) {
    try {
        const long double value = ParseNumberText(text, settings);
        ADD_FAILURE() << "accepted '" << text << "' as " << static_cast<double>(value);
    } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid floating point value");
    }
}

struct ParseCase {
    std::string text;
    long double value;
};

TEST(ParseNumberText, AcceptedTextsWithComma) {
    // A bare separator reads as zero, digits on either side of it are optional, and the exponent
    // may have any number of leading zeros. Results keep the long double range: 1E400 and
    // 1,18E4932 are finite, while 1E-6000 rounds to zero instead of failing.
    const ParseCase cases[] = {
        {"1,5", 1.5L},
        {"  -1,5  ", -1.5L},
        {"+2", 2.0L},
        {"0,5", 0.5L},
        {",5", 0.5L},
        {"5,", 5.0L},
        {",", 0.0L},
        {"-,", 0.0L},
        {"1E-5", 1e-5L},
        {"1e5", 1e5L},
        {"1,5E+3", 1500.0L},
        {",5e1", 5.0L},
        {"007", 7.0L},
        {"0,1", 0.1L},
        {"123456789012345678901234567890", 123456789012345678901234567890.0L},
        {"1E-4000", 1e-4000L},
        {"1E-6000", 0.0L},
        {"1E400", 1e400L},
        {"1,18E4932", 1.18e4932L},
        {"1E00000000000000000000000000005", 1e5L},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseNumberText(c.text, kComma), c.value) << "'" << c.text << "'";
    }
    EXPECT_TRUE(std::signbit(ParseNumberText("-0", kComma)));
}

TEST(ParseNumberText, PointSeparator) {
    EXPECT_EQ(ParseNumberText("1.5", kPoint), 1.5L);
    EXPECT_EQ(ParseNumberText("-.25e2", kPoint), -25.0L);
    ExpectRejected("1,5", kPoint);
}

TEST(ParseNumberText, MultiByteSeparator) {
    // A multi-byte separator must appear whole; its first byte alone is rejected.
    const RegionalSettings settings = WithSeparator("\xD9\xAB");  // ARABIC DECIMAL SEPARATOR
    EXPECT_EQ(ParseNumberText("2\xD9\xAB"
                              "5",
                              settings),
              2.5L);
    ExpectRejected("2\xD9", settings);
}

TEST(ParseNumberText, RejectedTexts) {
    // Rejected: the other separator, a second separator or grouping, an exponent without digits or
    // with a space, misplaced signs, hex, inf, nan, tabs, trailing text, and magnitudes past the
    // long double maximum such as 1E4933.
    const std::string cases[] = {
        "",      " ",       "+",   "-",   "1.5",  "1,5,5", "1 000",  "1,000.5",
        "e5",    ",e",      "1e",  "1e+", "1e5.", "1e 5",  "- 1",    "1-",
        "++1",   "0x10",    "inf", "nan", "\t1",  "1\t",   "1E4933", "1E99999999999999999999",
        "12abc", "1,5E5,5",
    };
    for (const auto& text : cases) ExpectRejected(text, kComma);
}

TEST(ParseNumberText, BeyondDoubleRangeIsReturnedForTheStoreToReject) {
    // Values past double's largest are still returned for a caller to reject; parsing fails only
    // beyond the long double range, as 1,19E4932 and -1E5000 show.
    const long double value = ParseNumberText("1E309", kComma);
    EXPECT_GT(value, static_cast<long double>(DBL_MAX));
    EXPECT_LT(ParseNumberText("-2E308", kComma), -static_cast<long double>(DBL_MAX));
    ExpectRejected("1,19E4932", kComma);
    ExpectRejected("-1E5000", kComma);
}

TEST(ParseNumberText, CorrectlyRounded) {
    // Above 2^64 the extended values are 2 apart: 2^64 + 1 is a midpoint,
    // which rounds to the even 2^64; anything above it rounds up.
    const long double below = 18446744073709551616.0L;
    const long double above = 18446744073709551618.0L;
    EXPECT_EQ(ParseNumberText("18446744073709551617", kComma), below);
    EXPECT_EQ(ParseNumberText("18446744073709551617,0000000001", kComma), above);
    EXPECT_EQ(ParseNumberText("18446744073709551616,9999999999", kComma), below);
    // The deciding digit a megabyte after the midpoint.
    const std::string zeros(1 << 20, '0');
    // A megabyte of zeros separates the midpoint from its deciding 1; without that 1 the exact
    // midpoint rounds to even.
    EXPECT_EQ(ParseNumberText("18446744073709551617," + zeros + "1", kComma), above);
    EXPECT_EQ(ParseNumberText("18446744073709551617," + zeros, kComma), below);
    // The exponent undoes the leading zeros: 1,048,577 zeros and 20 digits after the comma, times
    // 10^1048597, give 18446744073709551617 exactly, and the trailing 1 puts the value above the
    // midpoint.
    EXPECT_EQ(ParseNumberText("0,0" + zeros + "18446744073709551617" + zeros + "1E1048597", kComma),
              above);
}

TEST(ParseNumberText, MegabyteOfDigits) {
    std::string digits(1 << 20, '3');
    // A megabyte of threes must round to the same long double as 1/3; leading zeros must count
    // toward neither the value nor any digit limit.
    EXPECT_EQ(ParseNumberText("0," + digits, kComma), 1.0L / 3.0L);
    EXPECT_EQ(ParseNumberText(std::string(1 << 20, '0') + "1,5", kComma), 1.5L);
    // The 1 is 1,048,577 places after the comma, which the exponent cancels exactly to 1.
    EXPECT_EQ(ParseNumberText("0," + std::string(1 << 20, '0') + "1E1048577", kComma), 1.0L);
    ExpectRejected(digits, kComma);  // 3.3E1048575 is beyond every range
}

struct FormatCase {
    long double value;
    std::string text;
};

TEST(NumberToText, FifteenDigitsPlainOrScientific) {
    // Rounding to fifteen digits comes before the form is chosen and trailing zeros are dropped.
    // So 999999999999999.9 becomes 1E15, 0.0000999999999999999999 becomes 0,0001, and
    // 1.0000000000000049 loses its tail while ...51 rounds the fifteenth digit up. The text is
    // plain at 0,0001 and 999999999999999 but scientific at 1E-5 and 1E15, and negative zero
    // prints as 0.
    const FormatCase cases[] = {
        {0.0L, "0"},
        {-0.0L, "0"},
        {1.0L, "1"},
        {-1.5L, "-1,5"},
        {0.5L, "0,5"},
        {1.0L / 3.0L, "0,333333333333333"},
        {2.0L / 3.0L, "0,666666666666667"},
        {-2.0L / 3.0L * 1000, "-666,666666666667"},
        {0.0001L, "0,0001"},
        {0.00012345L, "0,00012345"},
        {0.00001L, "1E-5"},
        {-0.000015L, "-1,5E-5"},
        {36865.5L, "36865,5"},
        {100.0L, "100"},
        {123456789012345.0L, "123456789012345"},
        {999999999999999.0L, "999999999999999"},
        {999999999999999.9L, "1E15"},
        {1e15L, "1E15"},
        {1.5e20L, "1,5E20"},
        {1234567890123456789.0L, "1,23456789012346E18"},
        {0.0000999999999999999999L, "0,0001"},
        {1.0000000000000049L, "1"},
        {1.0000000000000051L, "1,00000000000001"},
        {1e-300L, "1E-300"},
        {1e4000L, "1E4000"},
        {-3e-4000L, "-3E-4000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberToText(c.value, kComma), c.text) << static_cast<double>(c.value);
    }
    EXPECT_EQ(NumberToText(0.25L, kPoint), "0.25");
    EXPECT_EQ(NumberToText(NAN, kComma), "NAN");
    EXPECT_EQ(NumberToText(-INFINITY, kComma), "-INF");
}

TEST(NumberToText, RoundTripsThroughParse) {
    const long double values[] = {1.0L / 7, -123.456L, 9.87654321e-12L, 4.2e100L, 36866.25L};
    // A fifteen-digit text must read back to a value that writes the same text again, even where
    // that value differs from v.
    for (long double v : values) {
        const std::string text = NumberToText(v, kComma);
        EXPECT_EQ(NumberToText(ParseNumberText(text, kComma), kComma), text);
    }
}

TEST(ShortestNumberText, FewestDigitsThatReadBackBitForBit) {
    // Unlike NumberToText, negative zero keeps its sign and up to seventeen digits are written, as
    // 0.1 + 0.2 needs; each text must parse back to the same sign and value.
    const struct {
        double value;
        const RegionalSettings& settings;
        const char* text;
    } cases[] = {
        {14, kComma, "14"},
        {22.5, kComma, "22,5"},
        {22.5, kPoint, "22.5"},
        {0.1 + 0.2, kComma, "0,30000000000000004"},
        {-0.0, kComma, "-0"},
        {1e20, kPoint, "1E20"},
        {1.5e-7, kComma, "1,5E-7"},
        {123456789012.0, kComma, "123456789012"},
        {5e-324, kPoint, "5E-324"},
        {1.7976931348623157e308, kComma, "1,7976931348623157E308"},
        // The shortest digits, 1.706777165336792e-07, read in extended
        // precision and rounded to double, give the neighbour: one more
        // digit is needed.
        {0x1.6e871124a6f67p-23, kPoint, "1.7067771653367919E-7"},
    };
    for (const auto& c : cases) {
        const std::string text = ShortestNumberText(c.value, c.settings);
        EXPECT_EQ(text, c.text);
        const auto back = static_cast<double>(ParseNumberText(text, c.settings));
        EXPECT_EQ(std::signbit(back), std::signbit(c.value)) << text;
        EXPECT_EQ(back, c.value) << text;
    }
    // Random bit patterns over the whole double range, both separators.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        const double value = std::bit_cast<double>(state);
        if (!std::isfinite(value)) continue;
        const RegionalSettings& settings = i % 2 ? kComma : kPoint;
        const std::string text = ShortestNumberText(value, settings);
        const auto back = static_cast<double>(ParseNumberText(text, settings));
        ASSERT_EQ(std::bit_cast<uint64_t>(back), state) << text;
    }
    EXPECT_EQ(ShortestNumberText(NAN, kComma), "NAN");
}

TEST(NumberText, UnaffectedByTheGlobalLocale) {
    const char* names[] = {"de_DE.UTF-8", "ru_RU.UTF-8", "de_DE.utf8", "ru_RU.utf8"};
    // Takes the first installed locale with a decimal comma. The settings, not the locale, must
    // decide the separator in all three conversions, and the C locale is restored at the end.
    const char* chosen = nullptr;
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(ParseNumberText("1.25", kPoint), 1.25L);
    EXPECT_EQ(ParseNumberText("1,25", kComma), 1.25L);
    ExpectRejected("1,25", kPoint);
    EXPECT_EQ(NumberToText(1.25L, kPoint), "1.25");
    EXPECT_EQ(NumberToText(1.5e20L, kPoint), "1.5E20");
    EXPECT_EQ(ShortestNumberText(1.25, kPoint), "1.25");
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace torv
