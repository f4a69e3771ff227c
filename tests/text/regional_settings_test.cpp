#include "text/regional_settings.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <locale.h>
#endif

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace torv {
namespace {

void ExpectSettings(const RegionalSettings& s, const RegionalSettings& expected) {
    EXPECT_EQ(s.shortDateFormat, expected.shortDateFormat);
    EXPECT_EQ(s.dateSeparator, expected.dateSeparator);
    EXPECT_EQ(s.longTimeFormat, expected.longTimeFormat);
    EXPECT_EQ(s.timeSeparator, expected.timeSeparator);
    EXPECT_EQ(s.timeAMString, expected.timeAMString);
    EXPECT_EQ(s.timePMString, expected.timePMString);
    EXPECT_EQ(s.decimalSeparator, expected.decimalSeparator);
}

RegionalSettings Expected(const char* dateFormat, const char* dateSeparator, const char* timeFormat,
                          const char* timeSeparator, const char* am, const char* pm,
                          const char* decimal) {
    return {dateSeparator, timeSeparator, decimal, dateFormat, timeFormat, am, pm};
}

const RegionalSettings kCLocale = Expected("MM/dd/yy", "/", "HH:mm:ss", ":", "AM", "PM", ".");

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

#ifndef _WIN32

// Sets or clears environment variables for one test and restores them.
class Environment {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

bool Installed(const char* name) {
    locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return false;
    freelocale(locale);
    return true;
}

TEST(RegionalSettingsFromLocale, CLocaleFromTheEnvironment) {
    Environment env;
    env.Set("LC_ALL", "C");
    ExpectSettings(RegionalSettingsFromLocale(), kCLocale);
    env.Set("LC_ALL", nullptr);
    env.Set("LC_TIME", nullptr);
    env.Set("LC_NUMERIC", nullptr);
    env.Set("LANG", "xx_NO.SUCH-LOCALE");  // not installed: C, as setlocale leaves it
    ExpectSettings(RegionalSettingsFromLocale(), kCLocale);
}

TEST(RegionalSettingsFromLocale, CategoriesResolveLikeSetlocale) {
    const char* russian = Installed("ru_RU.UTF-8") ? "ru_RU.UTF-8" : nullptr;
    if (russian == nullptr) GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    Environment env;
    env.Set("LC_ALL", nullptr);
    env.Set("LANG", "C");
    env.Set("LC_TIME", russian);
    env.Set("LC_NUMERIC", "C");
    RegionalSettings s = RegionalSettingsFromLocale();
    EXPECT_EQ(s.shortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(s.dateSeparator, ".");
    EXPECT_EQ(s.decimalSeparator, ".");
    env.Set("LC_NUMERIC", russian);
    EXPECT_EQ(RegionalSettingsFromLocale().decimalSeparator, ",");
    env.Set("LC_ALL", "C");  // overrides both categories
    ExpectSettings(RegionalSettingsFromLocale(), kCLocale);
}

TEST(RegionalSettingsFromLocale, GermanLocale) {
    if (!Installed("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    Environment env;
    env.Set("LC_ALL", "de_DE.UTF-8");
    const RegionalSettings s = RegionalSettingsFromLocale();
    EXPECT_EQ(s.shortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(s.longTimeFormat, "HH:mm:ss");
    EXPECT_EQ(s.decimalSeparator, ",");
}

TEST(RegionalSettingsFromLocale, IndependentOfTheGlobalLocale) {
    const char* comma = Installed("de_DE.UTF-8")   ? "de_DE.UTF-8"
                        : Installed("ru_RU.UTF-8") ? "ru_RU.UTF-8"
                                                   : nullptr;
    if (comma == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
    Environment env;
    env.Set("LC_ALL", "C");
    ASSERT_NE(std::setlocale(LC_ALL, comma), nullptr);
    ExpectSettings(RegionalSettingsFromLocale(), kCLocale);
    std::setlocale(LC_ALL, "C");
}

#else

TEST(RegionalSettingsFromLocale, TheUsersSettingsReadBackTheirOwnTexts) {
    const RegionalSettings s = RegionalSettingsFromLocale();
    EXPECT_FALSE(s.shortDateFormat.empty());
    EXPECT_FALSE(s.decimalSeparator.empty());
    EXPECT_NE(s.shortDateFormat.find("yy"), std::string::npos) << s.shortDateFormat;
}

#endif

TEST(Today, IsAPlausibleDate) {
    const CivilDate today = Today();
    EXPECT_GE(today.year, 2024);
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
    EXPECT_GE(today.day, 1);
    EXPECT_LE(today.day, 31);
}

}  // namespace
}  // namespace torv
