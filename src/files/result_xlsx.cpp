/*
 * Writes a run to an .xlsx workbook with libxlsxwriter in four sheets: the results, every level of
 * each event, the input rows and the run's parameters. Every number goes through Sheet::Number,
 * which also records it, and the recorded numbers of each sheet are handed to WriteExactNumbers
 * with the path after the workbook is closed. Formats and sheets are created before any cell is
 * written, and all of them belong to the workbook.
 */
#include "files/result_xlsx.h"

#include <locale.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "calc/base/run_limits.h"
#include "files/c_locale_scope.h"
#include "files/excel_formats.h"
#include "files/file_messages.h"
#include "files/path_text.h"
#include "files/xlsx_exact_numbers.h"

namespace torv::files {
namespace {

/// A worksheet and the numbers written to it, for WriteExactNumbers.
class Sheet {
public:
    Sheet(lxw_workbook* book, const char* name) : sheet_(workbook_add_worksheet(book, name)) {}
    // Adding a worksheet returns null on failure, such as a duplicate or invalid name.
    bool ok() const { return sheet_ != nullptr; }
    lxw_worksheet* get() const { return sheet_; }

    void Text(uint32_t row, uint16_t col, const std::string& text, lxw_format* format) {
        worksheet_write_string(sheet_, row, col, text.c_str(), format);
    }
    // Only numbers are recorded, since text cells need nothing from WriteExactNumbers.
    void Number(uint32_t row, uint16_t col, double value, lxw_format* format = nullptr) {
        worksheet_write_number(sheet_, row, col, value, format);
        numbers_.push_back({row, col, value});
    }
    // Widths apply from column 0, one per column, in order.
    void Widths(std::initializer_list<double> widths) {
        uint16_t col = 0;
        for (const double width : widths) {
            worksheet_set_column(sheet_, col, col, width, nullptr);
            ++col;
        }
    }
    // The recorded numbers are moved out, leaving the sheet's list empty.
    std::vector<XlsxNumber> TakeNumbers() { return std::move(numbers_); }
    /// Printed on A4 at one page's width, its header row repeated on every
    /// page.
    void PrintSettings(bool landscape) {
        worksheet_set_paper(sheet_, 9);  // A4
        if (landscape) worksheet_set_landscape(sheet_);
        // One page wide, with 0 letting the height run to as many pages as needed.
        worksheet_fit_to_pages(sheet_, 1, 0);
        // Repeats row 0, the header row.
        worksheet_repeat_rows(sheet_, 0, 0);
        // The margins are in inches: left and right 0.5, top and bottom 0.6.
        worksheet_set_margins(sheet_, 0.5, 0.5, 0.6, 0.6);
    }

private:
    lxw_worksheet* sheet_;
    std::vector<XlsxNumber> numbers_;
};

/// Why libxlsxwriter did not write the workbook, in Russian: its own
/// texts are English.
std::string WorkbookErrorText(lxw_error error, int systemError) {
    switch (error) {
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            return "недостаточно памяти";
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            // A failed write of the file or of its parts: the system says why.
            return systemError != 0 ? SystemErrorText(systemError) : "не записывается файл";
        default:
            // Other codes are reported by their number.
            return "ошибка записи книги " + std::to_string(static_cast<int>(error));
    }
}

}  // namespace

Result<Done> WriteResultsXlsx(const RunRecord& record, const ExportHeaders& headers,
                              const RegionalSettings& settings, const RunFacts& facts,
                              const std::filesystem::path& path) {
    // The scope lasts until the function returns, so every write and the close below happen inside
    // it.
    const CLocaleScope cLocale;
    // PathText gives the UTF-8 name that libxlsxwriter opens, even on Windows.
    lxw_workbook* book = workbook_new(PathText(path).c_str());
    if (!book) return WorkbookNotWritten("не создается файл");

    // Headers wrap within their columns, so that they show whole.
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    format_set_text_wrap(bold);
    format_set_align(bold, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* wrapped = workbook_add_format(book);
    format_set_text_wrap(wrapped);
    format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, ExcelDateFormat(settings).c_str());
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, ExcelDateTimeFormat(settings).c_str());

    // The order of creation is the order of the sheet tabs.
    Sheet results(book, "Прогноз");
    Sheet levels(book, "Уровни");
    Sheet inputs(book, "Вводные данные");
    Sheet parameters(book, "Параметры");
    if (!results.ok() || !levels.ok() || !inputs.ok() || !parameters.ok()) {
        // The workbook is closed even on failure, to release it.
        workbook_close(book);
        return WorkbookNotWritten("не создаются листы");
    }

    for (uint16_t c = 0; c < 3; ++c) results.Text(0, c, headers.result[c], bold);
    levels.Text(0, 0, headers.result[0], bold);
    // Levels 1 to kLevelCount go in columns 1 to kLevelCount, after the date in column 0.
    for (int level = 1; level <= kLevelCount; ++level) {
        levels.Text(0, static_cast<uint16_t>(level), "Уровень " + std::to_string(level), bold);
    }
    uint32_t row = 1;
    for (const RecordedEvent& event : record.events) {
        // Adding kDayEpoch gives the spreadsheet's date-time value, which is then shown through
        // the date format.
        const double day = event.day + kDayEpoch;
        results.Number(row, 0, day, date);
        results.Number(row, 1, event.total);
        results.Number(row, 2, event.Level(kLevelCount));
        levels.Number(row, 0, day, date);
        for (int level = 1; level <= kLevelCount; ++level) {
            levels.Number(row, static_cast<uint16_t>(level), event.Level(level));
        }
        ++row;
    }

    inputs.Text(0, 0, headers.input[0], bold);
    inputs.Text(0, 1, headers.input[1], bold);
    row = 1;
    for (const RecordedRow& input : record.rows) {
        // A value with no fraction gets the date format and any other value the date-time format,
        // so 45000.0 shows only a date and 45000.5 a date and time.
        const bool wholeDay = input.dateTime == std::trunc(input.dateTime);
        inputs.Number(row, 0, input.dateTime, wholeDay ? date : dateTime);
        inputs.Number(row, 1, input.value);
        ++row;
    }
    results.Widths({14, 22, 36});
    // The third header takes three lines of its column.
    worksheet_set_row(results.get(), 0, 48, nullptr);
    levels.Widths({14});
    // All level columns share one width.
    worksheet_set_column(levels.get(), 1, kLevelCount, 11, nullptr);
    inputs.Widths({20, 22});
    results.PrintSettings(false);
    // Only the levels sheet, with its many columns, is printed landscape.
    levels.PrintSettings(true);
    inputs.PrintSettings(false);

    parameters.Text(0, 0, "Параметр", bold);
    parameters.Text(0, 1, "Значение", bold);
    row = 1;
    for (const RunParameter& p : RunParameters(record, settings, facts)) {
        parameters.Text(row, 0, p.name, wrapped);
        parameters.Text(row, 1, p.value, wrapped);
        ++row;
    }
    // The explanation goes one row below the last parameter, leaving a blank row between them.
    parameters.Text(row + 1, 0, kLastLevelExplanation, nullptr);
    parameters.Widths({26, 60});
    parameters.PrintSettings(false);
    worksheet_freeze_panes(results.get(), 1, 0);
    // The levels sheet also freezes its date column while the level columns scroll.
    worksheet_freeze_panes(levels.get(), 1, 1);
    worksheet_freeze_panes(inputs.get(), 1, 0);

    // One list per sheet in sheet order, with an empty one for the parameters, which hold only
    // text.
    const std::vector<std::vector<XlsxNumber>> numbers = {
        results.TakeNumbers(), levels.TakeNumbers(), inputs.TakeNumbers(), {}};
    // errno is cleared so that after a failed close it holds only what the close set.
    errno = 0;
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) return WorkbookNotWritten(WorkbookErrorText(closed, errno));
    return WriteExactNumbers(path, numbers);
}

}  // namespace torv::files
