#pragma once

#include <string>

#include "calc/cell_table.h"
#include "calc/regional_settings.h"
#include "calc/run_context.h"
#include "calc/work_store.h"

namespace torv {

/// The three tables a run reads and writes, owned by the window (or by the
/// command-line front end in its place).
struct RunTables {
    const CellTable& input;
    CellTable& encoded;
    CellTable& result;
};

/// What the text conversions of a run follow.
struct TextContext {
    RegionalSettings settings;
    CivilDate today;
};

/// The texts of the end-date and threshold fields as typed.
struct RunTexts {
    std::string endDate;
    std::string threshold;
};

// A run in its three stages. The window runs the first and the last on its
// own thread (they touch the tables) and the middle one on a worker thread;
// PerformRun runs all three in turn. Each throws the error that ends the run
// and leaves behind exactly what it had written.

/// Empties the previous result rows, converts the end date, the threshold
/// and input rows 1..InputCount, and checks the run against the capacities.
void ReadRunInputs(WorkStore& store, const RunTexts& texts, RunTables tables,
                   const TextContext& text);

/// Spectrum and peaks of level 1, the window synthesis and event detection,
/// the level cascade.
void RunPhases(WorkStore& store, const RunContext& context);

/// One result row per event of this run.
void WriteRunResults(const WorkStore& store, CellTable& result, const RegionalSettings& settings);

/// The whole run, as one click on the run button performs it.
void PerformRun(WorkStore& store, const RunTexts& texts, RunTables tables, const TextContext& text,
                const RunContext& context);

/// The row count confirmation: converts the count text, stores it as
/// InputCount and gives the input table that many rows below its header row.
void ConfirmInputCount(WorkStore& store, const std::string& countText, CellTable& input);

/// The header texts of the three tables.
void WriteTableHeaders(CellTable& input, CellTable& encoded, CellTable& result);

}  // namespace torv
