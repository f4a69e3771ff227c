#pragma once

#include <ostream>

#include "calc/run/run_record.h"
#include "form/cell_table.h"
#include "text/regional_settings.h"

namespace torv::cli {

/// The result table as TAB-separated lines: its header row, then rows
/// 1..RowCount-1.
void WriteTsv(std::ostream& out, const CellTable& result);

/// One JSON object with the rows read (day index and encoded date), the peak
/// count of every level and the events with their 20 level values; numbers
/// in their shortest round-trip form, dates and encoded dates in `settings`.
void WriteJson(std::ostream& out, const RunRecord& record, const RegionalSettings& settings);

}  // namespace torv::cli
