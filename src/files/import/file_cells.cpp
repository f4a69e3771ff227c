/*
 * Gathers a table's non-empty rows: each is counted in rowCount, but kept only while rows hold
 * fewer than kInputCapacity plus kHeaderRowsAtMost, and a running byte total sets tooLarge once it
 * passes kTableTextAtMost.
 */
#include "files/import/file_cells.h"

#include <algorithm>

#include "calc/base/run_limits.h"
#include "files/import/event_values.h"

namespace torv::files {
namespace {

// A cell of only blanks counts as empty, so a row made of such cells is dropped as well.
bool IsEmptyCell(const FileCell& cell) {
    return cell.kind == CellKind::Empty || TrimBlanks(cell.text).empty();
}

}  // namespace

void FileCells::add(std::vector<FileCell> cells, int64_t line) {
    addRepeated(cells, line, 1);
}

void FileCells::addRepeated(const std::vector<FileCell>& cells, int64_t firstLine, int64_t count) {
    if (count < 1 || std::all_of(cells.begin(), cells.end(), IsEmptyCell)) return;
    if (cells.size() > kColumnsAtMost) tooLarge = true;
    rowCount += count;
    std::size_t bytes = 0;
    for (const FileCell& cell : cells) bytes += cell.text.size() + sizeof(FileCell);
    // Room can be zero or negative once the table is full; the loop then keeps nothing, while
    // rowCount has still grown by count.
    const auto room = kInputCapacity + kHeaderRowsAtMost - static_cast<int64_t>(rows.size());
    for (int64_t i = 0; i < std::min(count, room) && !tooLarge; ++i) {
        textBytes_ += bytes;
        if (textBytes_ > kTableTextAtMost) {
            tooLarge = true;
            break;
        }
        rows.push_back(cells);
        lines.push_back(firstLine + i);
    }
}

bool FileCells::countText(std::size_t bytes) {
    textBytes_ += bytes;
    if (textBytes_ > kTableTextAtMost) tooLarge = true;
    return !tooLarge;
}

std::size_t FileCells::columnCount() const {
    std::size_t count = 0;
    for (const auto& row : rows) count = std::max(count, row.size());
    return count;
}

}  // namespace torv::files
