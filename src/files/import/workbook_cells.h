#pragma once

#include <optional>
#include <string_view>

#include "files/import/file_cells.h"

namespace torv::files {

// The dates and times of spreadsheet cells, as the texts of FileCell.
// Times are kept to the second, as a cell of the input table shows them.

/// A cell holding a serial day number with a date or time style: days since
/// 30 December 1899 in the 1900 system (whose serials below 61 count a 29
/// February 1900 that never was), or since 1 January 1904. A time style
/// keeps only the time of day. Nothing for a text that is no such number.
std::optional<FileCell> SerialDateCell(std::string_view serial, bool timeOnly, bool from1904);

/// An ISO 8601 date or date-time (YYYY-MM-DD[Thh:mm:ss[.fff]]), as ODS
/// stores dates.
std::optional<FileCell> IsoDateCell(std::string_view iso);

/// An ISO 8601 duration of less than a day (PThhHmmMss[.fff]S), as ODS
/// stores times of day.
std::optional<FileCell> DurationTimeCell(std::string_view duration);

}  // namespace torv::files
