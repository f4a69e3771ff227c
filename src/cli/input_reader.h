#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "files/file_result.h"
#include "form/cell_table.h"

namespace torv::cli {

/// Reads input rows into `input`: line r becomes row r, the text before the
/// first TAB its date cell and the rest its value cell (a line without a TAB
/// has an empty value). Lines end in LF or CR LF; a last line without its end
/// counts too. Lines past `storedRowLimit` are counted but not stored, since
/// no run reads them. Returns the number of lines; refused when the data is
/// not text (it holds a NUL byte).
files::Result<int32_t> ReadInputRows(std::string_view data, CellTable& input,
                                     int32_t storedRowLimit = INT32_MAX);

/// The most bytes an input may have: as much as the window opens.
inline constexpr std::size_t kMaxInputBytes = std::size_t{256} << 20;

/// The whole content of a stream or file; refused when it cannot be read
/// whole, is larger than kMaxInputBytes or does not fit in memory.
files::Result<std::string> ReadAll(std::istream& in);
files::Result<std::string> ReadFile(const std::string& path);

}  // namespace torv::cli
