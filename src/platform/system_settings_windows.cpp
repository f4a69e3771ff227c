/*
 * Reads five of the user's locale strings on Windows as UTF-16 and converts them to UTF-8 for
 * RegionalSettingsFromWindowsPatterns. Local time comes from localtime_s.
 */
#include <windows.h>

#include <string>

#include "platform/system_settings.h"

namespace torv::platform {
namespace {

/// One of the user's locale settings, as UTF-8.
std::string LocaleText(LCTYPE type) {
    wchar_t wide[128];
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, wide, 128);
    // The length counts the closing null, so 1, or 0 on failure, means no text. length - 1
    // converts the text without the null.
    if (length <= 1) return std::string();
    char text[512];
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide, length - 1, text, sizeof text, nullptr, nullptr);
    // A failed conversion, as with text over 512 bytes, gives an empty string.
    return std::string(text, bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
}

}  // namespace

RegionalSettings RegionalSettingsFromLocale() {
    return RegionalSettingsFromWindowsPatterns(
        LocaleText(LOCALE_SSHORTDATE), LocaleText(LOCALE_STIMEFORMAT), LocaleText(LOCALE_S1159),
        LocaleText(LOCALE_S2359), LocaleText(LOCALE_SDECIMAL));
}

std::tm LocalTimeOf(std::time_t t) {
    std::tm local{};
    localtime_s(&local, &t);
    return local;
}

}  // namespace torv::platform
