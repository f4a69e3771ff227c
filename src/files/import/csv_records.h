#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_result.h"

namespace torv::files {

/// One record of a separated-values text: its fields, unquoted, and the line
/// it starts on (from 1), for messages that name it.
struct CsvRecord {
    int64_t line = 0;
    std::vector<std::string> fields;
};

/// A record that could not be read: where, and what is wrong.
struct CsvSyntaxError {
    int64_t line = 0;
    std::string what;
};

/// Which of TAB, ';' and ',' separates the fields of `text`: the first, in
/// that order, that gives every one of the first records at least two fields;
/// failing that, the one that gives most of them two fields; 0 when none
/// gives any record two fields.
char DetectSeparator(std::string_view text);

/// Reads `text` (UTF-8) record by record, fields quoted or not as RFC 4180
/// allows, and calls `onRecord` for each; lines holding only blanks are no
/// records. Blanks around unquoted fields are dropped; lines end in LF, CR LF
/// or CR. `onRecord` returns false to stop. Returns the error that stopped
/// the reading, if any.
std::optional<CsvSyntaxError> ReadCsvRecords(std::string_view text, char separator,
                                             const std::function<bool(const CsvRecord&)>& onRecord);

}  // namespace torv::files
