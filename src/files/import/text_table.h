#pragma once

#include <optional>
#include <string_view>

#include "files/file_result.h"
#include "files/import/file_cells.h"
#include "files/import/text_encoding.h"

namespace torv::files {

/// How to read a text table: what was detected, or what the user chose.
struct TextReading {
    /// Detected when not given.
    std::optional<TextEncoding> encoding;
    /// TAB, ';' or ','; detected when 0.
    char separator = 0;
};

struct TextTable {
    FileCells table;
    TextEncoding encoding = TextEncoding::Utf8;
    char separator = ';';
};

/// The cells of a CSV, TSV or text file, every one a Text cell: fields
/// quoted or not as RFC 4180 allows, blank lines left out. A failure's
/// message starts in lower case, to follow what failed.
Result<TextTable> ReadTextTable(std::string_view bytes, const TextReading& reading);

}  // namespace torv::files
