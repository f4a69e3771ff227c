#pragma once

#include <string>
#include <string_view>

#include "files/file_result.h"

namespace torv::files {

/// The encodings a table of events may come in: what spreadsheets and text
/// editors write when asked for CSV or text.
enum class TextEncoding { Utf8, Utf8WithBom, Utf16, Windows1251, Koi8r, Cp866 };

struct DecodedText {
    std::string utf8;
    TextEncoding encoding = TextEncoding::Utf8;
};

/// The text of a file as UTF-8: a UTF-8 or UTF-16 byte order mark names the
/// encoding; without one, bytes that are valid UTF-8 are taken as UTF-8 and
/// any others as Windows-1251 (what Russian spreadsheets still write). A
/// failure's message starts in lower case, to follow what failed.
Result<DecodedText> DecodeText(std::string_view bytes);

/// The text of a file read in the encoding the user chose; a byte order
/// mark of that encoding is dropped. The failure's message names the
/// encoding.
Result<DecodedText> DecodeTextAs(std::string_view bytes, TextEncoding encoding);

/// The encoding's name as the user knows it: "UTF-8", "Windows-1251" ...
std::string_view EncodingName(TextEncoding encoding);

}  // namespace torv::files
