/*
 * Stores one table's cells sparsely, in a map from row number to that row's texts. Row count and
 * fixed rows are kept as plain numbers. Each listener is called after a cell or the row count
 * changes.
 */
#include "form/cell_table.h"

#include <algorithm>

namespace torv {

namespace {
// Absent cells return a reference to this, so the reference Cell returns stays valid.
const std::string kEmpty;
}

// Clamped so there is a column, a row and at least one row not fixed: CellTable(2, 1) gets
// fixedRows_ 0.
CellTable::CellTable(int colCount, int32_t rowCount, int32_t fixedRows)
    : colCount_(std::max(colCount, 1)),
      rowCount_(std::max<int32_t>(rowCount, 1)),
      fixedRows_(std::clamp<int32_t>(fixedRows, 0, rowCount_ - 1)) {}

void CellTable::SetRowCount(int32_t value) {
    if (value == rowCount_) return;
    if (value < 1) value = 1;
    if (value <= fixedRows_) fixedRows_ = value - 1;
    rowCount_ = value;
    Notify(Change::RowCount);
}

const std::string& CellTable::Cell(int col, int32_t row) const {
    if (col < 0 || col >= colCount_) return kEmpty;
    const auto it = rows_.find(row);
    if (it == rows_.end()) return kEmpty;
    return it->second[col];
}

void CellTable::SetCell(int col, int32_t row, std::string text) {
    if (col < 0 || col >= colCount_ || row < 0) return;
    auto it = rows_.find(row);
    if (it == rows_.end()) {
        // Writing an empty text to an unstored row stores nothing and notifies nobody.
        if (text.empty()) return;
        // A row's storage holds every column, so any col within range can be written later.
        it = rows_.emplace(row, std::vector<std::string>(colCount_)).first;
    }
    it->second[col] = std::move(text);
    Notify(Change::Cell);
}

std::vector<int32_t> CellTable::StoredRows() const {
    std::vector<int32_t> rows;
    rows.reserve(rows_.size());
    for (const auto& [row, cells] : rows_) rows.push_back(row);
    return rows;
}

int CellTable::AddListener(Listener listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void CellTable::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void CellTable::Notify(Change change) const {
    for (const auto& [id, listener] : listeners_) listener(change);
}

}  // namespace torv
