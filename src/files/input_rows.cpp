/*
 * Puts an opened file's rows into the input table, with dates in column 0 and values in column 1.
 */
#include "files/input_rows.h"

namespace torv::files {

void WriteSessionRows(const SessionTexts& session, CellTable& input) {
    for (const SessionRow& row : session.rows) {
        input.SetCell(0, row.row, row.date);
        input.SetCell(1, row.row, row.value);
    }
}

// The counter is raised before each write, so three rows go to rows 1 to 3 and 3 is returned. With
// no rows nothing is written and 0 is returned.
int32_t WriteImportedRows(const ImportedEvents& events, CellTable& input) {
    int32_t row = 0;
    for (const ImportedRow& imported : events.rows) {
        ++row;
        input.SetCell(0, row, imported.date);
        input.SetCell(1, row, imported.value);
    }
    return row;
}

}  // namespace torv::files
