#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/run/run_input.h"
#include "calc/text/regional_settings.h"
#include "files/file_result.h"
#include "files/text_encoding.h"
#include "form/run_form.h"

namespace torv::files {

/// One event of an imported table: the values the file holds, and the texts
/// in the user's regional settings that the input table's cells get, which
/// a run converts back to exactly those values.
struct ImportedRow {
    std::string date;
    std::string value;
    InputRow values;
};

/// A table of events read whole, ready to fill the input table.
struct ImportedEvents {
    std::vector<ImportedRow> rows;
    /// What was found, for messages and tests.
    char separator = ',';
    TextEncoding encoding = TextEncoding::Utf8;
    bool header = false;
};

/// Reads a table of events from a CSV, TSV or text file's bytes: the
/// encoding and the separator are detected, quoted fields read per RFC 4180,
/// a header row recognised and skipped. The date and value columns are the
/// first two, or those whose header names a date and a value ("дата",
/// "date", "значение", "value", in any case). Refuses the whole file when
/// any row cannot be read, naming the first bad lines and what is wrong with
/// each, and a file of more rows than a run reads with the run's own message.
Result<ImportedEvents> ReadEventTable(std::string_view bytes, const TextContext& context);

/// The rows' texts, for the input table.
std::vector<RowTexts> RowTextsOf(const ImportedEvents& events);
/// The rows' values, for a run.
std::vector<InputRow> InputRowsOf(const ImportedEvents& events);

}  // namespace torv::files
