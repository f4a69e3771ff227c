// Checks ParseIntegerText against a deliberately naive reading of the
// row-count syntax: every accepted text must give the reference's value, every
// rejected one the exact conversion message.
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
#include "text/text_conversions.h"

namespace {

[[noreturn]] void Violation(const char* what, std::string_view text) {
    fuzz::Violation("integer_text_fuzz", what, text);
}

using fuzz::IsDecimal;

int HexValue(char c) {
    if (IsDecimal(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Blanks, sign, prefix, then digits only; leading zeros are stripped before
// the length check so that the value is computed only for short numerals.
std::optional<int32_t> Reference(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    bool minus = false;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        minus = rest.front() == '-';
        rest.remove_prefix(1);
    }
    bool hex = false;
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        hex = true;
        rest.remove_prefix(2);
    } else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) {
        hex = true;
        rest.remove_prefix(1);
    }
    if (rest.empty()) return std::nullopt;
    for (char c : rest) {
        if (hex ? HexValue(c) < 0 : !IsDecimal(c)) return std::nullopt;
    }
    while (rest.size() > 1 && rest.front() == '0') rest.remove_prefix(1);
    if (rest.size() > (hex ? 8u : 10u)) return std::nullopt;
    int64_t magnitude = 0;
    for (char c : rest) magnitude = magnitude * (hex ? 16 : 10) + HexValue(c);
    if (hex) {
        // Two's complement of 32 bits, then the sign.
        int64_t value = magnitude >= 0x80000000LL ? magnitude - 0x100000000LL : magnitude;
        if (minus) value = -value;
        if (value == 0x80000000LL) value = -0x80000000LL;  // -(-2^31) wraps
        return static_cast<int32_t>(value);
    }
    const int64_t value = minus ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<int32_t> expected = Reference(text);
    int32_t value = 0;
    const bool accepted = fuzz::Converts("integer_text_fuzz", text, "is not a valid integer value",
                                         [&] { value = torv::ParseIntegerText(text); });
    if (accepted && !expected) Violation("accepted a text the reference rejects", text);
    if (!accepted && expected) Violation("rejected a text the reference accepts", text);
    if (accepted && value != *expected) Violation("value differs from the reference", text);
    return 0;
}
