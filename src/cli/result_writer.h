#pragma once

#include <ostream>

#include "calc/cell_table.h"
#include "calc/work_store.h"

namespace torv::cli {

/// The result table as TAB-separated lines: its header row, then rows
/// 1..RowCount-1.
void WriteTsv(std::ostream& out, const CellTable& result);

/// One JSON object with the rows read, the peak count of every level and the
/// events; numbers in their shortest round-trip form.
void WriteJson(std::ostream& out, const WorkStore& store, const CellTable& encoded,
               const CellTable& result);

}  // namespace torv::cli
