#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "files/import/file_cells.h"
#include "text/regional_settings.h"

namespace torv::files {

/// Which columns (from 0) of a table hold the events: the date, the time of
/// day when it has a column of its own, the value; and how many rows above
/// the events are headers.
struct ColumnChoice {
    int headerRows = 0;
    std::optional<std::size_t> date;
    std::optional<std::size_t> time;
    std::optional<std::size_t> value;
    bool operator==(const ColumnChoice&) const = default;
};

/// What the guess found, and how sure it is.
struct ColumnGuess {
    ColumnChoice choice;
    /// Nothing when the value column is clear; else why not, for the user:
    /// "в столбцах «Магнитуда» и «Глубина, км» — числа ...".
    std::optional<std::string> unclear;
    /// The columns that could hold the values, when it is unclear.
    std::vector<std::size_t> candidates;
};

/// Guesses the columns from the first rows: header rows are those above the
/// first row with a date and a number; a date column by its name or by
/// dates in every row; a time column beside it by its name or by times of
/// day; the value column by a name that says value (значение, величина,
/// магнитуда, амплитуда, сила, value, magnitude, amount) or else as the only
/// column of numbers that is no running number (1, 2, 3 ... or named №, #,
/// n, номер, id). Never a column of running numbers.
ColumnGuess GuessColumns(const FileCells& table, const TextContext& context);

/// The columns' names: the lowest header text above each, or
/// "столбец N" where there is none.
std::vector<std::string> ColumnNames(const FileCells& table, int headerRows);

/// "1 «№», 2 «Дата» ..." for messages that ask the user to choose.
std::string ColumnList(const std::vector<std::string>& names);

/// A column the user named on the command line: its number from 1 or its
/// name (in any case); the failure says what is wrong and lists the columns.
struct ColumnResolution {
    std::optional<std::size_t> column;
    std::string failure;
};
ColumnResolution ResolveColumn(const std::string& given, const std::vector<std::string>& names);

}  // namespace torv::files
