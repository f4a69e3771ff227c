/*
 * Lowers case by decoding UTF-8 to code points, mapping each through ToLowerChar and encoding
 * back.
 */
#include "text/letter_case.h"

#include "text/utf8.h"

namespace torv {

std::string ToLowerText(std::string_view text) {
    std::u32string chars = DecodeUtf8(text);
    for (char32_t& c : chars) c = ToLowerChar(c);
    return EncodeUtf8(chars);
}

}  // namespace torv
