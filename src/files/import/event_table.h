#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/run/run_input.h"
#include "files/file_result.h"
#include "files/import/column_guess.h"
#include "files/import/file_cells.h"
#include "files/import/opened_table.h"
#include "text/form_texts.h"
#include "text/regional_settings.h"

namespace torv::files {

/// One event of an imported table: the values the file holds, and the texts
/// in the user's regional settings that the input table's cells get, which
/// a run converts back to exactly those values.
struct ImportedRow {
    std::string date;
    std::string value;
    InputRow values;
};

/// What to do with several events of one day: keep them all, or join them
/// into the first with their sum, their largest value or the first's own.
enum class SameDayEvents { KeepAll, Sum, Maximum, First };

/// How the events are read from a table's cells.
struct ImportChoice {
    ColumnChoice columns;
    SameDayEvents sameDay = SameDayEvents::KeepAll;
};

/// A table of events read whole, ready to fill the input table.
struct ImportedEvents {
    std::vector<ImportedRow> rows;
    /// The table's rows of events, before those of one day were combined.
    int64_t rowsRead = 0;
    /// What was found, for messages and tests.
    char separator = ',';
    TextEncoding encoding = TextEncoding::Utf8;
    bool header = false;
};

/// Reads the events from a table's cells, the columns chosen: the date (and
/// its time of day from a column of its own) and the value of each row
/// below the header rows, read like the texts of a CSV file (a workbook's
/// dates, times and numbers are such texts). Refuses the whole table when
/// any row cannot be read, naming the first bad lines and what is wrong
/// with each, and a table of more rows than a run reads with the run's own
/// message. Events of one day are then combined as chosen, into the first
/// of them.
Result<ImportedEvents> ReadEvents(const FileCells& table, const ImportChoice& choice,
                                  const TextContext& context);

/// Reads a table of events from a file's bytes (CSV, TSV, text, .xlsx or
/// .ods) with the columns guessed, as a file opened without a dialog is
/// read; refused when the value column is not clear. The failure's message
/// starts with "Таблица не импортирована".
Result<ImportedEvents> ReadEventTable(std::string_view bytes, const TextContext& context);

/// How many days hold more than one of the events: the days combining
/// would join.
int64_t DaysWithSeveralEvents(const ImportedEvents& events);

/// The rows' texts, for the input table.
std::vector<RowTexts> RowTextsOf(const ImportedEvents& events);
/// The rows' values, for a run.
std::vector<InputRow> InputRowsOf(const ImportedEvents& events);

}  // namespace torv::files
