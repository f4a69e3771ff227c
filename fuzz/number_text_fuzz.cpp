// Checks ParseNumberText with a point, a comma and a two-byte decimal
// separator (picked by the first input byte; the rest is the text):
// - acceptance follows a small reading of the number syntax, and an accepted
//   text gives what the C library's strtold gives for the same digits
//   (the harness never changes the C locale, so strtold reads a point);
// - a rejected text fails with the exact conversion message;
// - a value that fits a double survives NumberToText and back to 15
//   significant digits.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "calc/base/errors.h"
#include "fuzz_support.h"
#include "text/regional_settings.h"
#include "text/text_conversions.h"

namespace {

[[noreturn]] void Violation(const char* what, std::string_view text) {
    fuzz::Violation("number_text_fuzz", what, text);
}

using fuzz::IsDecimal;

torv::RegionalSettings SettingsFor(uint8_t selector) {
    torv::RegionalSettings settings;
    switch (selector % 3) {
        case 0:
            settings.decimalSeparator = ".";
            break;
        case 1:
            settings.decimalSeparator = ",";
            break;
        default:
            settings.decimalSeparator = "\xD9\xAB";  // U+066B ARABIC DECIMAL SEPARATOR
            break;
    }
    return settings;
}

// The text rewritten for strtold ("-123.45e-6"), or nothing when the syntax
// rejects it. A mantissa without digits is written as 0.
std::optional<std::string> Normalised(std::string_view text, std::string_view separator) {
    std::string out;
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        if (rest.front() == '-') out.push_back('-');
        rest.remove_prefix(1);
    }
    std::string mantissa;
    bool separatorSeen = false;
    bool digitSeen = false;
    while (!rest.empty()) {
        if (IsDecimal(rest.front())) {
            mantissa.push_back(rest.front());
            digitSeen = true;
            rest.remove_prefix(1);
        } else if (!separatorSeen && rest.starts_with(separator)) {
            mantissa.push_back('.');
            separatorSeen = true;
            rest.remove_prefix(separator.size());
        } else {
            break;
        }
    }
    if (!separatorSeen && !digitSeen) return std::nullopt;
    out += digitSeen ? mantissa : std::string("0");
    if (!rest.empty() && (rest.front() == 'e' || rest.front() == 'E')) {
        rest.remove_prefix(1);
        out.push_back('e');
        if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
            out.push_back(rest.front());
            rest.remove_prefix(1);
        }
        if (rest.empty() || !IsDecimal(rest.front())) return std::nullopt;
        while (!rest.empty() && IsDecimal(rest.front())) {
            out.push_back(rest.front());
            rest.remove_prefix(1);
        }
    }
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (!rest.empty()) return std::nullopt;
    return out;
}

bool SameValue(long double a, long double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

void CheckRoundTrip(long double value, const torv::RegionalSettings& settings,
                    std::string_view text) {
    const double stored = static_cast<double>(value);
    if (std::isinf(stored)) return;  // storing it is the overflow error
    const std::string shown = torv::NumberToText(stored, settings);
    long double back = 0;
    try {
        back = torv::ParseNumberText(shown, settings);
    } catch (const torv::ConvertError&) {
        std::fprintf(stderr, "shown as '%s'\n", shown.c_str());
        Violation("NumberToText gave a text that does not parse back", text);
    }
    const std::string again = torv::NumberToText(static_cast<double>(back), settings);
    if (again != shown) {
        std::fprintf(stderr, "shown as '%s', then as '%s'\n", shown.c_str(), again.c_str());
        Violation("NumberToText and back changed the 15 digits", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const torv::RegionalSettings settings = SettingsFor(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::optional<std::string> normalised = Normalised(text, settings.decimalSeparator);

    // What the value must be: exact for a value in the normal extended range,
    // a zero of the right sign for one below it, a failure for one above it.
    bool expectFailure = !normalised;
    bool expectZero = false;
    long double expected = 0;
    if (normalised) {
        errno = 0;
        expected = std::strtold(normalised->c_str(), nullptr);
        if (errno == ERANGE) {
            if (std::isinf(expected)) {
                expectFailure = true;
            } else {
                expectZero = true;
            }
        }
    }

    long double value = 0;
    const bool accepted =
        fuzz::Converts("number_text_fuzz", text, "is not a valid floating point value",
                       [&] { value = torv::ParseNumberText(text, settings); });
    if (!accepted) {
        if (!expectFailure) Violation("rejected a text the reference accepts", text);
        return 0;
    }
    if (expectFailure) Violation("accepted a text the reference rejects", text);
    if (expectZero) {
        if (value != 0 || std::signbit(value) != (normalised->front() == '-')) {
            Violation("a value below the extended range did not give zero", text);
        }
    } else if (!SameValue(value, expected)) {
        Violation("value differs from the reference", text);
    }
    (void)torv::NumberToText(value, settings);
    CheckRoundTrip(value, settings, text);
    return 0;
}
