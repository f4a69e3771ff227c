#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/file_result.h"
#include "files/import/file_cells.h"
#include "files/import/text_table.h"

namespace torv::files {

/// How to read a file's cells: for a text file its encoding and separator,
/// for a workbook its sheet; what is not given is detected.
struct SourceReading {
    TextReading text;
    /// The first visible sheet when empty.
    std::string sheet;
};

/// A file opened as a table: its cells and how they were read (the
/// encoding and separator found, the sheets), which the import dialog shows
/// and lets the user change.
struct OpenedTable {
    FileCells table;
    bool workbook = false;
    /// A text file's.
    TextEncoding encoding = TextEncoding::Utf8;
    char separator = ';';
    /// A workbook's.
    std::vector<std::string> sheets;
    std::size_t sheet = 0;
};

/// The cells of a CSV, TSV or text file, or of an .xlsx or .ods workbook's
/// sheet, told apart by their content. The failure's message starts with
/// "Таблица не импортирована".
Result<OpenedTable> OpenTable(std::string_view bytes, const SourceReading& reading);

}  // namespace torv::files
