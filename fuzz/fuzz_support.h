#pragma once

// What the text-conversion fuzz targets share.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "calc/base/errors.h"

namespace fuzz {

/// Reports a broken property of `target` on `text` and stops, so that the
/// fuzzer keeps the input.
[[noreturn]] inline void Violation(const char* target, const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: %s for text of %zu bytes: '%.*s'\n", target, what, text.size(),
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

inline bool IsDecimal(char c) {
    return c >= '0' && c <= '9';
}

/// Runs `conversion` of `text`: true when it succeeds, false when it raises
/// the conversion error, whose message must then be "'<text>' <message>".
/// Any other exception is a finding.
template <class Conversion>
bool Converts(const char* target, std::string_view text, const char* message,
              Conversion&& conversion) {
    try {
        conversion();
        return true;
    } catch (const torv::ConvertError& error) {
        if (error.message() != "'" + std::string(text) + "' " + message) {
            Violation(target, "wrong conversion message", text);
        }
        return false;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "unexpected exception: %s\n", error.what());
        Violation(target, "exception other than ConvertError", text);
    } catch (...) {
        Violation(target, "non-standard exception", text);
    }
}

}  // namespace fuzz
