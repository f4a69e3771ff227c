#pragma once

#include <string_view>

#include "calc/phases/level_cascade.h"
#include "calc/phases/run_context.h"
#include "calc/run/cell_table.h"
#include "calc/run/run_session.h"
#include "calc/store/work_store.h"

namespace torv {

/// The three tables a run reads and writes.
struct RunTables {
    const CellTable& input;
    CellTable& encoded;
    CellTable& result;
};

// The steps of a run. Each throws the error that ends the run and leaves
// behind exactly what it had written.

/// Empties the previous result rows, converts the end date, the threshold
/// and input rows 1..InputCount, and checks the run against the capacities.
void ReadRunInputs(WorkStore& store, const RunTexts& texts, RunTables tables,
                   const TextContext& text, RunObserver* observer = nullptr);

/// One result row per event of this run.
void WriteRunResults(const WorkStore& store, CellTable& result, const RegionalSettings& settings);

/// The whole run: its inputs, the calculation (LevelCascade, through `runner`
/// when one is given) and its result rows; `observer` sees the rows read and
/// every level.
void PerformRun(WorkStore& store, const RunTexts& texts, RunTables tables, const TextContext& text,
                const RunContext& context, const RunSession::PhaseRunner& runner = {},
                RunObserver* observer = nullptr);

/// The row count confirmation: converts the count text, stores it as
/// InputCount and gives the input table that many rows below its header row.
void ConfirmInputCount(WorkStore& store, std::string_view countText, CellTable& input);

/// The header texts of the three tables.
void WriteTableHeaders(CellTable& input, CellTable& encoded, CellTable& result);

}  // namespace torv
