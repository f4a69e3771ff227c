#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_result.h"
#include "files/import/file_cells.h"

namespace torv::files {

class ZipEntries;

/// One sheet of a workbook, read, and the names of all its sheets.
struct WorkbookTable {
    FileCells table;
    std::vector<std::string> sheets;
    std::size_t sheet = 0;
};

/// The file starts as a workbook does: a ZIP archive (.xlsx, .ods) or a
/// compound document (.xls, or a workbook protected by a password).
bool LooksLikeWorkbook(std::string_view bytes);

/// The cells of the sheet named `sheet` of an .xlsx or .ods workbook, or of
/// its first visible sheet when `sheet` is empty. Cells stored as dates or
/// times are Date and Time cells, numbers are Number cells with every digit
/// the file holds; shared and inline strings are texts. A header merged
/// across cells names every column it covers. A failure's message starts in
/// lower case, to follow what failed.
Result<WorkbookTable> ReadWorkbook(std::string_view bytes, std::string_view sheet);

namespace detail {
/// The readers of the two kinds, given the workbook's archive.
Result<WorkbookTable> ReadXlsx(const ZipEntries& zip, std::string_view sheet);
Result<WorkbookTable> ReadOds(const ZipEntries& zip, std::string_view sheet);
/// The sheet named `wanted`, or the first of `visible` when `wanted` is
/// empty; the failure lists the sheets.
Result<std::size_t> ChosenSheet(const std::vector<std::string>& sheets,
                                const std::vector<bool>& visible, std::string_view wanted);
/// How far a part of a workbook may unpack: a sheet or its strings, the
/// other parts.
inline constexpr std::size_t kWorkbookPartBytes = std::size_t{256} << 20;
inline constexpr std::size_t kWorkbookSmallPartBytes = std::size_t{32} << 20;
/// The highest row number a sheet's row may have.
inline constexpr int64_t kSheetRowAtMost = std::numeric_limits<int32_t>::max();
/// Merged header cells spread their text this far, and no further.
inline constexpr int64_t kMergedHeaderRows = 10;
/// Sheets, shared strings, cell formats and merges a workbook may have.
inline constexpr std::size_t kSheetsAtMost = 10000;
inline constexpr std::size_t kSharedStringsAtMost = std::size_t{1} << 22;
inline constexpr std::size_t kCellFormatsAtMost = 65536;
inline constexpr std::size_t kMergesAtMost = kMergedHeaderRows * kColumnsAtMost;
inline constexpr const char* kWorkbookTooLarge =
    "книга слишком велика: в ней больше листов, строк или форматов, чем можно прочитать";
}  // namespace detail

}  // namespace torv::files
