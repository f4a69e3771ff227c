#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/file_result.h"

namespace torv::files {

/// A number cell as it was given to the workbook writer.
struct XlsxNumber {
    uint32_t row = 0;
    uint16_t col = 0;
    double value = 0;
};

/// The failure of writing a workbook, saying what went wrong.
Failure WorkbookNotWritten(const std::string& what);

/// Gives the number cells of a written workbook the digits that read back to
/// their doubles bit for bit. libxlsxwriter, as Debian builds it, writes
/// numbers with 16 significant digits, which loses the last bits of about
/// half of all doubles. `sheets[i]` lists the number cells of worksheet i + 1
/// in the order they appear (by row, then column); the file is rewritten in
/// place.
Result<Done> WriteExactNumbers(const std::filesystem::path& workbook,
                               const std::vector<std::vector<XlsxNumber>>& sheets);

}  // namespace torv::files
