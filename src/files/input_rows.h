#pragma once

#include <cstdint>

#include "calc/run/cell_table.h"
#include "files/event_table.h"
#include "files/session_texts.h"

namespace torv::files {

// What an opened file puts into the input table: the window and torv-cli
// fill it the same way, so a file runs the same in both.

/// The session's input rows written into `input`, each at its own row.
void WriteSessionRows(const SessionTexts& session, CellTable& input);

/// The imported rows written into `input` from row 1; their number.
int32_t WriteImportedRows(const ImportedEvents& events, CellTable& input);

}  // namespace torv::files
