#include <bit>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "text/errors.h"
#include "text/text_conversions.h"

namespace torv {
namespace {

// Every long double and every midpoint between two neighbours has fewer
// significant decimal digits than this, so digits beyond it only matter as a
// sticky "something non-zero follows", which keeps the rounding exact while
// the conversion below never sees more than this many digits.
constexpr std::size_t kMaxSignificantDigits = 12000;

// Decimal exponents beyond these put the value far outside the extended range
// (about 1.19E4932 down to 3.6E-4951), so they are decided without converting.
constexpr int64_t kOverflowOrder = 5000;
constexpr int64_t kUnderflowOrder = -5000;
constexpr int64_t kExponentCap = int64_t{1} << 40;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// std::to_chars' text with the user's separator and the exponent written as
// NumberToText writes it: 1e+20 becomes 1E20, 1.5e-07 becomes 1,5E-7.
std::string Localized(std::string_view text, const RegionalSettings& settings) {
    std::string out;
    const std::size_t ePos = text.find('e');
    for (char c : text.substr(0, ePos)) {
        if (c == '.') {
            out += settings.decimalSeparator;
        } else {
            out.push_back(c);
        }
    }
    if (ePos == std::string_view::npos) return out;
    std::string_view exponent = text.substr(ePos + 1);
    out.push_back('E');
    if (exponent.front() == '-') out.push_back('-');
    if (exponent.front() == '-' || exponent.front() == '+') exponent.remove_prefix(1);
    while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
    out += exponent;
    return out;
}

[[noreturn]] void Fail(std::string_view text) {
    throw ConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

}  // namespace

long double ParseNumberText(std::string_view text, const RegionalSettings& settings) {
    const std::string_view separator = settings.decimalSeparator;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // The mantissa's digits without leading zeros, and how many of the
    // digits read (zeros included) stood after the separator.
    std::string digits;
    int64_t fractionDigits = 0;
    bool anyDigit = false;
    bool seenSeparator = false;
    for (;;) {
        if (i < n && IsDigit(text[i])) {
            anyDigit = true;
            if (seenSeparator) ++fractionDigits;
            if (!digits.empty() || text[i] != '0') digits.push_back(text[i]);
            ++i;
        } else if (!seenSeparator && !separator.empty() &&
                   text.substr(i, separator.size()) == separator) {
            seenSeparator = true;
            i += separator.size();
        } else {
            break;
        }
    }
    if (!anyDigit && !seenSeparator) Fail(text);

    int64_t exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        const std::size_t exponentStart = i;
        for (; i < n && IsDigit(text[i]); ++i) {
            if (exponent < kExponentCap) exponent = exponent * 10 + (text[i] - '0');
        }
        if (i == exponentStart) Fail(text);
        if (negativeExponent) exponent = -exponent;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) Fail(text);

    const long double zero = negative ? -0.0L : 0.0L;
    if (digits.empty()) return zero;

    // value = digits x 10^scale
    int64_t scale = exponent - fractionDigits;
    std::size_t last = digits.find_last_not_of('0');
    scale += static_cast<int64_t>(digits.size() - 1 - last);
    digits.resize(last + 1);
    if (digits.size() > kMaxSignificantDigits) {
        // The dropped tail ends in a non-zero digit, so it is never zero.
        scale += static_cast<int64_t>(digits.size() - kMaxSignificantDigits) - 1;
        digits.resize(kMaxSignificantDigits);
        digits.push_back('1');
    }
    const int64_t order = scale + static_cast<int64_t>(digits.size()) - 1;
    if (order > kOverflowOrder) Fail(text);
    if (order < kUnderflowOrder) return zero;

    digits.push_back('e');
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, scale);
    digits.append(buffer, written.ptr);

    long double value = 0;
#ifdef _WIN32  // MinGW's C++ library differs (below)
    // MinGW's from_chars reads a long double only to double precision; its
    // own strtold rounds correctly to extended (the digits have no decimal
    // point, so no locale enters).
    errno = 0;
    char* end = nullptr;
    value = __mingw_strtold(digits.c_str(), &end);
    const bool outOfRange = errno == ERANGE && (order > 0 || std::fabs(value) < LDBL_MIN);
    if (!outOfRange && end != digits.data() + digits.size()) Fail(text);
#else
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const bool outOfRange = result.ec == std::errc::result_out_of_range;
    if (!outOfRange && (result.ec != std::errc() || result.ptr != digits.data() + digits.size())) {
        Fail(text);
    }
#endif
    if (outOfRange) {
        // Beyond the extended range: too large fails, too small (below the
        // smallest normal extended value) underflows silently to zero.
        if (order > 0) Fail(text);
        return zero;
    }
    return negative ? -value : value;
}

std::string NumberToText(long double value, const RegionalSettings& settings) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // d.dddddddddddddde[+-]x: the value rounded to 15 significant digits.
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const bool negative = text.front() == '-';
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (char c : text.substr(0, ePos)) {
        if (IsDigit(c)) digits.push_back(c);
    }
    int exponent = 0;
    std::string_view exponentText = text.substr(ePos + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    digits.resize(digits.find_last_not_of('0') + 1);

    std::string out;
    if (negative) out.push_back('-');
    if (exponent >= -4 && exponent < 15) {
        const int intDigits = exponent + 1;
        if (intDigits <= 0) {
            out += '0';
            out += settings.decimalSeparator;
            out.append(static_cast<std::size_t>(-intDigits), '0');
            out += digits;
        } else if (static_cast<int>(digits.size()) <= intDigits) {
            out += digits;
            out.append(static_cast<std::size_t>(intDigits) - digits.size(), '0');
        } else {
            out += digits.substr(0, static_cast<std::size_t>(intDigits));
            out += settings.decimalSeparator;
            out += digits.substr(static_cast<std::size_t>(intDigits));
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += settings.decimalSeparator;
            out += digits.substr(1);
        }
        out += 'E';
        char exponentBuffer[8];
        const auto end =
            std::to_chars(exponentBuffer, exponentBuffer + sizeof exponentBuffer, exponent);
        out.append(exponentBuffer, end.ptr);
    }
    return out;
}

std::string ShortestNumberText(double value, const RegionalSettings& settings) {
    if (!std::isfinite(value)) return NumberToText(value, settings);
    const auto readsBack = [&](const std::string& text) {
        const auto back = static_cast<double>(ParseNumberText(text, settings));
        return std::bit_cast<uint64_t>(back) == std::bit_cast<uint64_t>(value);
    };
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text = Localized(std::string_view(buffer, written.ptr), settings);
    if (readsBack(text)) return text;
    // The shortest decimal can lie so close to the midpoint between two
    // doubles that reading it in extended precision and then rounding to
    // double goes the other way; more digits move it off the midpoint, and
    // 17 always do.
    for (int precision = 1; precision <= 16; ++precision) {
        written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                std::chars_format::scientific, precision);
        text = Localized(std::string_view(buffer, written.ptr), settings);
        if (readsBack(text)) return text;
    }
    return text;
}

}  // namespace torv
