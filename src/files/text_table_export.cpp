/*
 * Exports a table of texts to CSV or XLSX, chosen by the file name's extension. CSV is built whole
 * in memory and handed to WriteFileAtomically. XLSX is written by libxlsxwriter to the temporary
 * path that WriteFileAtomicallyByPath passes in, header row first, then each data row.
 */
#include "files/text_table_export.h"

#include <xlsxwriter.h>

#include "files/atomic_file.h"
#include "files/c_locale_scope.h"
#include "files/import/event_values.h"
#include "files/path_text.h"
#include "files/result_csv.h"
#include "text/letter_case.h"

namespace torv::files {
namespace {

std::string Csv(const std::vector<std::string>& headers,
                const std::vector<std::vector<std::string>>& rows,
                const RegionalSettings& settings) {
    const char separator = CsvSeparator(settings);
    // Starts with the UTF-8 byte order mark so spreadsheet programs read the text as UTF-8; the
    // separator comes from the settings.
    std::string out = "\xEF\xBB\xBF" + CsvLine(headers, separator);
    for (const auto& row : rows) out += CsvLine(row, separator);
    return out;
}

Result<Done> WriteXlsx(const std::vector<std::string>& headers,
                       const std::vector<std::vector<std::string>>& rows, const std::string& name,
                       const RegionalSettings& settings, const std::filesystem::path& path) {
    // Held until return, so it also covers workbook_close, where libxlsxwriter writes the file.
    const CLocaleScope cLocale;
    lxw_workbook* book = workbook_new(PathText(path).c_str());
    if (!book) return Failure{"книга не записана: не создается файл"};
    lxw_worksheet* sheet = workbook_add_worksheet(book, name.c_str());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    format_set_text_wrap(bold);
    for (std::size_t c = 0; c < headers.size(); ++c) {
        const auto column = static_cast<lxw_col_t>(c);
        worksheet_write_string(sheet, 0, column, headers[c].c_str(), bold);
        // Every column that has a header gets width 14; header cells are bold and wrap.
        worksheet_set_column(sheet, column, column, 14, nullptr);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            // Data rows start at sheet row 1, below the header.
            const auto row = static_cast<lxw_row_t>(r + 1);
            const auto column = static_cast<lxw_col_t>(c);
            const std::string& text = rows[r][c];
            // A text that reads as an event value under settings goes in as a number; an empty
            // text leaves the cell blank.
            if (const auto number = ReadEventValue(text, settings)) {
                worksheet_write_number(sheet, row, column, number->value, nullptr);
            } else if (!text.empty()) {
                worksheet_write_string(sheet, row, column, text.c_str(), nullptr);
            }
        }
    }
    // Freezes the header row so it stays in view while scrolling.
    worksheet_freeze_panes(sheet, 1, 0);
    if (workbook_close(book) != LXW_NO_ERROR) return Failure{"книга не записана"};
    return Done{};
}

}  // namespace

Result<Done> ExportTextTable(const std::vector<std::string>& headers,
                             const std::vector<std::vector<std::string>>& rows,
                             const std::string& sheet, const RegionalSettings& settings,
                             const std::filesystem::path& path) {
    // The name is lower-cased first, so .CSV and .Xlsx are accepted too.
    const std::string name = ToLowerText(PathText(path.filename()));
    if (name.ends_with(".csv")) return WriteFileAtomically(path, Csv(headers, rows, settings));
    if (!name.ends_with(".xlsx")) {
        return Failure{"имя файла должно оканчиваться на .csv или .xlsx"};
    }
    return WriteFileAtomicallyByPath(path, [&](const std::filesystem::path& temporary) {
        return WriteXlsx(headers, rows, sheet, settings, temporary);
    });
}

}  // namespace torv::files
