#pragma once

#include <string>
#include <string_view>

namespace torv {

/// Decodes UTF-8; a byte that does not start a valid sequence becomes
/// U+FFFD, so any byte string decodes.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view chars);

/// Simple case mapping for Latin and Cyrillic letters, enough for the
/// markers and titles the program compares and shows.
char32_t ToLowerChar(char32_t c);
char32_t ToUpperChar(char32_t c);

}  // namespace torv
