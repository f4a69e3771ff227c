#include <langinfo.h>
#include <locale.h>

#include "platform/system_settings.h"

namespace torv::platform {
namespace {

locale_t OpenLocale(int mask) {
    locale_t locale = newlocale(mask, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) locale = newlocale(mask, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

RegionalSettings RegionalSettingsFromLocale() {
    // An empty name resolves each category from LC_ALL, then LC_TIME or
    // LC_NUMERIC, then LANG, as setlocale(LC_ALL, "") would; a locale that
    // is not installed falls back to C, as setlocale leaves it.
    const locale_t timeLocale = OpenLocale(LC_TIME_MASK);
    const locale_t numericLocale = OpenLocale(LC_NUMERIC_MASK);
    RegionalSettings settings = RegionalSettingsFromLanginfo(
        nl_langinfo_l(D_FMT, timeLocale), nl_langinfo_l(T_FMT, timeLocale),
        nl_langinfo_l(AM_STR, timeLocale), nl_langinfo_l(PM_STR, timeLocale),
        nl_langinfo_l(RADIXCHAR, numericLocale));
    freelocale(numericLocale);
    freelocale(timeLocale);
    return settings;
}

std::tm LocalTimeOf(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

}  // namespace torv::platform
