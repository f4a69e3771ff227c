/*
 * Keeps a table's non-empty rows with their line numbers, counting each in rowCount but storing it
 * only below kInputCapacity plus kHeaderRowsAtMost rows.
 */
#include "files/import/source_table.h"

#include <algorithm>

#include "calc/base/run_limits.h"
#include "files/import/event_values.h"

namespace torv::files {
namespace {

bool IsEmptyCell(const SourceCell& cell) {
    return cell.kind == CellKind::Empty || TrimBlanks(cell.text).empty();
}

}  // namespace

void SourceTable::add(std::vector<SourceCell> cells, int64_t line) {
    if (std::all_of(cells.begin(), cells.end(), IsEmptyCell)) return;
    ++rowCount;
    // The cap is checked after counting, so rows past it still add to rowCount.
    if (static_cast<int64_t>(rows.size()) >= kInputCapacity + kHeaderRowsAtMost) return;
    rows.push_back(std::move(cells));
    lines.push_back(line);
}

std::size_t SourceTable::columnCount() const {
    std::size_t count = 0;
    for (const auto& row : rows) count = std::max(count, row.size());
    return count;
}

}  // namespace torv::files
