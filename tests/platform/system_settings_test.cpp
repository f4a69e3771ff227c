/*
 * Tests RegionalSettingsFromLocale and Today. Outside Windows, an Environment object sets locale
 * variables for a single test. The tests check that LC_ALL, then each category variable, then LANG
 * decide the result as setlocale would. They also check that a missing locale gives the C settings
 * and that the process's global locale plays no part. Tests that need a locale which is not
 * installed are skipped. On Windows the user's settings are only checked to be filled in.
 */
#include "platform/system_settings.h"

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

#include "support/expect_settings.h"

namespace torv::platform {
namespace {

using testing::ExpectSettings;
using testing::kCLocale;

#ifndef _WIN32

// Sets or clears environment variables for one test and restores them.
class Environment {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // A variable that was not set is saved as nullopt, so the destructor unsets it again.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        // A null value unsets the variable, which lets a lower-priority variable such as LANG take
        // effect.
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
        // Restoring in reverse order means a name set more than once ends at the value it had
        // before its first Set.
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
    // newlocale builds a separate locale object, so this probe leaves the process locale alone. A
    // null result means the locale is not installed.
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
    // With every higher-priority variable cleared, LANG decides the result.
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
    // LC_TIME alone picks the date format and LC_NUMERIC alone the decimal separator, so the
    // Russian date format comes with a point.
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
    // The global locale now has a decimal comma while the environment says C. Getting the C result
    // shows the function reads the environment rather than the current setlocale state.
    ASSERT_NE(std::setlocale(LC_ALL, comma), nullptr);
    ExpectSettings(RegionalSettingsFromLocale(), kCLocale);
    // Puts the global locale back so that later tests start from C.
    std::setlocale(LC_ALL, "C");
}

#else

TEST(RegionalSettingsFromLocale, TheUsersSettingsReadBackTheirOwnTexts) {
    const RegionalSettings s = RegionalSettingsFromLocale();
    EXPECT_FALSE(s.shortDateFormat.empty());
    EXPECT_FALSE(s.decimalSeparator.empty());
    // The text "yy" appears in both two-digit and four-digit year patterns.
    EXPECT_NE(s.shortDateFormat.find("yy"), std::string::npos) << s.shortDateFormat;
}

#endif

TEST(Today, IsAPlausibleDate) {
    const CivilDate today = Today();
    // Only a lower bound is checked, since the test cannot know the real date.
    EXPECT_GE(today.year, 2024);
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
    EXPECT_GE(today.day, 1);
    EXPECT_LE(today.day, 31);
}

}  // namespace
}  // namespace torv::platform
