#pragma once

#include <string>
#include <string_view>

#include "files/file_result.h"

namespace torv::files {

/// The encodings a table of events may come in: what spreadsheets and text
/// editors write when asked for CSV or text.
enum class TextEncoding { Utf8, Utf8WithBom, Utf16, Windows1251 };

struct DecodedText {
    std::string utf8;
    TextEncoding encoding = TextEncoding::Utf8;
};

/// The text of a file as UTF-8: a UTF-8 or UTF-16 byte order mark names the
/// encoding; without one, bytes that are valid UTF-8 are taken as UTF-8 and
/// any others as Windows-1251 (what Russian spreadsheets still write). A
/// failure's message starts in lower case, to follow what failed.
Result<DecodedText> DecodeText(std::string_view bytes);

}  // namespace torv::files
