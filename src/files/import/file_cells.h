#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torv::files {

/// What a cell of an imported file holds. A spreadsheet's cells say what
/// they are; a text file's fields are all texts, read later for what they
/// may be.
enum class CellKind { Empty, Text, Number, Date, Time };

/// One cell, as text: a Text cell's own text; a Number's decimal digits with
/// '.' before the fraction, as the file stores them; a Date as YYYY-MM-DD,
/// with " hh:mm:ss" when it has a time of day; a Time as hh:mm:ss. Dates,
/// times and numbers are then read from these texts exactly as the same
/// texts typed in would be.
struct FileCell {
    CellKind kind = CellKind::Empty;
    std::string text;
};

/// The rows of a file's first table or chosen sheet, empty rows left out.
struct FileCells {
    std::vector<std::vector<FileCell>> rows;
    /// Where each row is in its file, from 1: a text file's line, a sheet's
    /// row number; for messages that name it.
    std::vector<int64_t> lines;
    /// All non-empty rows, also those past `rows`: a table holds a little
    /// more than a run reads, and the rest is only counted, for the refusal.
    int64_t rowCount = 0;
    /// A line of a text file that could not be read ends the table there;
    /// reading its events names it among the bad lines.
    struct Unreadable {
        int64_t line = 0;
        std::string what;
    };
    std::optional<Unreadable> unreadable;

    /// The table's texts outgrew what an import holds: the readers refuse it.
    bool tooLarge = false;

    /// Keeps `cells` as the next row unless the table is full; counts it
    /// either way. Rows of only empty cells are left out.
    void add(std::vector<FileCell> cells, int64_t line);
    /// The same row `count` times, from `firstLine` on; kept only while
    /// the table has room.
    void addRepeated(const std::vector<FileCell>& cells, int64_t firstLine, int64_t count);
    std::size_t columnCount() const;
    /// Counts `bytes` of text a reader is about to add to the rows kept (the
    /// headers a merged cell spreads over): false, and tooLarge, when the
    /// table's texts would outgrow the cap.
    bool countText(std::size_t bytes);

private:
    std::size_t textBytes_ = 0;
};

/// The rows a table keeps: what a run reads, and a few header rows above.
inline constexpr int64_t kHeaderRowsAtMost = 5;
/// The columns a table keeps; the texts of a cell, and of a table.
inline constexpr std::size_t kColumnsAtMost = 1024;
inline constexpr std::size_t kCellTextAtMost = 4096;
inline constexpr std::size_t kTableTextAtMost = std::size_t{256} << 20;

/// How every refusal of an import starts.
inline constexpr std::string_view kTableNotImported = "Таблица не импортирована: ";

/// Appends `text` to a cell's text, as far as kCellTextAtMost allows.
inline void AppendCellText(std::string& cell, std::string_view text) {
    cell.append(text.substr(0, kCellTextAtMost - std::min(cell.size(), kCellTextAtMost)));
}

/// The message of a table that outgrew what an import holds.
inline constexpr const char* kTableTooLarge =
    "таблица слишком велика: в ней больше 256 МБ текста или больше 1024 столбцов";

}  // namespace torv::files
