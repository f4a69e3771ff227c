#include "text/regional_settings.h"

#include <gtest/gtest.h>

#include "support/expect_settings.h"

namespace torv {
namespace {

using testing::Expected;
using testing::ExpectSettings;
using testing::kCLocale;

TEST(RegionalSettingsFromLanginfo, StrftimeFormatsBecomeThePatternNotation) {
    ExpectSettings(RegionalSettingsFromLanginfo("%m/%d/%y", "%H:%M:%S", "AM", "PM", "."), kCLocale);
    // glibc's ru_RU and de_DE: 24-hour clock without markers.
    ExpectSettings(RegionalSettingsFromLanginfo("%d.%m.%Y", "%T", "", "", ","),
                   Expected("dd.MM.yyyy", ".", "HH:mm:ss", ":", "", "", ","));
    // en_US: a 12-hour clock through %r.
    ExpectSettings(RegionalSettingsFromLanginfo("%m/%d/%Y", "%r", "AM", "PM", "."),
                   Expected("MM/dd/yyyy", "/", "hh:mm:ss AP", ":", "AM", "PM", "."));
    ExpectSettings(RegionalSettingsFromLanginfo("%F", "%R", "", "", "."),
                   Expected("yyyy-MM-dd", "-", "HH:mm", ":", "", "", "."));
    ExpectSettings(RegionalSettingsFromLanginfo("%D", "%-I.%M %p", "a.m.", "p.m.", "."),
                   Expected("MM/dd/yy", "/", "h.mm AP", ".", "a.m.", "p.m.", "."));
}

TEST(RegionalSettingsFromLanginfo, LiteralsSeparatorsAndUnknownConversions) {
    // Letters are quoted so that they stay literal; names of months are
    // dropped; the separator is the first character that is no letter.
    const RegionalSettings s =
        RegionalSettingsFromLanginfo("%Ey. %m. %e. %A", "%kh%M", "", "", "\xD9\xAB");
    EXPECT_EQ(s.shortDateFormat, "yy. MM. d. ");
    EXPECT_EQ(s.dateSeparator, ".");
    EXPECT_EQ(s.longTimeFormat, "H\"h\"mm");
    EXPECT_EQ(s.timeSeparator, ":");  // no separator at all: the usual one
    EXPECT_EQ(s.decimalSeparator, "\xD9\xAB");
    // A '/' in a format that separates with something else stays a '/'.
    const RegionalSettings dash = RegionalSettingsFromLanginfo("%d-%m-%Y/%y", "%T", "", "", ",");
    EXPECT_EQ(dash.shortDateFormat, "dd-MM-yyyy\"/\"yy");
    EXPECT_EQ(dash.dateSeparator, "-");
}

TEST(RegionalSettingsFromWindowsPatterns, WindowsPatternsBecomeThePatternNotation) {
    const struct {
        const char* shortDate;
        const char* time;
        const char* am;
        const char* pm;
        const char* decimal;
        RegionalSettings expected;
    } cases[] = {
        {"dd.MM.yyyy", "H:mm:ss", "", "", ",",
         Expected("dd.MM.yyyy", ".", "H:mm:ss", ":", "", "", ",")},
        {"M/d/yyyy", "h:mm:ss tt", "AM", "PM", ".",
         Expected("M/d/yyyy", "/", "h:mm:ss AP", ":", "AM", "PM", ".")},
        {"yyyy-MM-dd", "HH.mm.ss", "", "", ",",
         Expected("yyyy-MM-dd", "-", "HH.mm.ss", ".", "", "", ",")},
        {"dd.MM.yyyy' г.'", "H:mm", "午前", "午後", "",
         Expected("dd.MM.yyyy г.", ".", "H:mm", ":", "午前", "午後", ".")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortDate);
        ExpectSettings(
            RegionalSettingsFromWindowsPatterns(c.shortDate, c.time, c.am, c.pm, c.decimal),
            c.expected);
    }
}

}  // namespace
}  // namespace torv
