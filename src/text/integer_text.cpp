/*
 * Parses a 32-bit integer from text: leading spaces, an optional sign, then either decimal digits
 * or hexadecimal digits after $, x or 0x. Anything else throws ConvertError. Decimal magnitudes
 * are bounded by the signed range, and hexadecimal ones by 32 bits that are then read as two's
 * complement.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "text/errors.h"
#include "text/text_conversions.h"

namespace torv {
namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

[[noreturn]] void Fail(std::string_view text) {
    throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace

int32_t ParseIntegerText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    const int base = hex ? 16 : 10;
    // The largest magnitude each form may reach; anything above fails, so the
    // accumulator never exceeds it by more than one digit's worth.
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    const std::size_t digitsStart = i;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0 || digit >= base) Fail(text);
        magnitude = magnitude * base + static_cast<uint64_t>(digit);
        // The check runs after every digit, so the magnitude stays far below the uint64 limit.
        if (magnitude > limit) Fail(text);
    }
    // A sign or a prefix with no digits after it, such as "-" or "$", fails.
    if (i == digitsStart) Fail(text);
    if (hex) {
        // The 32 bits are a two's-complement number; negating -2^31 wraps.
        uint32_t bits = static_cast<uint32_t>(magnitude);
        // "$FFFFFFFF" and "-$1" both give -1.
        if (negative) bits = 0u - bits;
        return static_cast<int32_t>(bits);
    }
    // Negating in int64 lets "-2147483648" reach the int32 minimum without overflowing.
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                    : static_cast<int32_t>(magnitude);
}

}  // namespace torv
