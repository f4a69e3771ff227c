#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace torv {

/// The cells and row counts of one table, kept apart from each other: a row
/// carries storage only once one of its cells is written, so any row from 0
/// to 2147483647 can be written and read, and a row count in the hundreds of
/// millions costs nothing per row. The tables a run reads and writes; a
/// view that shows one listens to its changes.
class CellTable {
public:
    /// What changed, for a view that shows the table.
    enum class Change { Cell, RowCount };
    using Listener = std::function<void(Change)>;

    CellTable(int colCount, int32_t rowCount, int32_t fixedRows = 1);

    int ColCount() const { return colCount_; }
    int32_t RowCount() const { return rowCount_; }
    int32_t FixedRows() const { return fixedRows_; }

    /// A value below 1 is taken as 1; when the value so taken is not above
    /// FixedRows, FixedRows becomes that value minus 1 for good. Equal values
    /// change nothing.
    void SetRowCount(int32_t value);

    /// Never-written cells read as the empty text; rows beyond the row count
    /// keep their texts.
    const std::string& Cell(int col, int32_t row) const;
    void SetCell(int col, int32_t row, std::string text);

    /// Number of rows that hold at least one written cell.
    std::size_t StoredRowCount() const { return rows_.size(); }
    /// Those rows in increasing order: what a saved copy of the table must
    /// hold, whatever its row count.
    std::vector<int32_t> StoredRows() const;

    /// Calls `listener` after every change until RemoveListener(id) with the
    /// id returned; several may listen (a view, an autosave).
    int AddListener(Listener listener);
    void RemoveListener(int id);

private:
    void Notify(Change change) const;

    int colCount_;
    int32_t rowCount_;
    int32_t fixedRows_;
    std::map<int32_t, std::vector<std::string>> rows_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace torv
