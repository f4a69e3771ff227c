#pragma once

#include <string>
#include <string_view>

namespace torv {

/// The text with its Latin and Cyrillic capitals in lower case, for matching
/// words the user may write in any case (the column names of an imported
/// table). Bytes that are not UTF-8 become U+FFFD.
std::string ToLowerText(std::string_view text);

}  // namespace torv
