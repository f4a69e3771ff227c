// Tables as spreadsheets hold them: columns guessed from their headers and
// contents, workbooks read into the same cells as the CSV they came from.

#include <gtest/gtest.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "calc/base/run_limits.h"
#include "files/file_bytes.h"
#include "files/import/column_guess.h"
#include "files/import/event_table.h"
#include "files/import/opened_table.h"
#include "files/import/workbook.h"
#include "files/import/workbook_cells.h"
#include "text/text_conversions.h"

namespace torv::files {
namespace {

namespace fs = std::filesystem;

// A fixed current date, carried by kRussian and passed to ParseDateText, so any reading that
// depends on today gives the same result whenever the tests run.
constexpr CivilDate kToday{2024, 6, 15};
// Default regional settings paired with that date. Every guess and read in this file uses this one
// context, so the expected texts are written with its decimal comma and day.month.year order.
const TextContext kRussian{RegionalSettings{}, kToday};
// The fixtures are found from the source tree, so the tests read the same files whatever the
// working directory is.
const fs::path kData = fs::path(TORV_SOURCE_DIR) / "tests/files/data";

// Reads a whole fixture. On failure it records a non-fatal failure with the reader's message and
// returns an empty string, so the test goes on and its own checks report what that empty input
// gave.
std::string Bytes(const fs::path& path) {
    auto bytes = ReadFileBytes(path);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.ok() ? *bytes : std::string();
}

// Opens CSV text with default options and returns its cells. A failed open is recorded and yields
// an empty FileCells, so each case still reaches its expectations.
FileCells TextCells(const std::string& csv) {
    auto source = OpenTable(csv, {});
    EXPECT_TRUE(source.ok()) << source.error();
    return source.ok() ? source->table : FileCells{};
}

using Column = std::optional<std::size_t>;
// An expected column that the guess must leave unset.
constexpr Column kNone = std::nullopt;

// Each case gives a table as CSV, the header row count and the date, time and value columns
// GuessColumns must pick. For a table it cannot settle, the case also gives words its message must
// contain.
TEST(GuessColumns, FromHeadersAndContents) {
    const struct {
        const char* name;
        std::string csv;
        int headerRows;
        Column date, time, value;
        /// Words the message of an unclear value column holds.
        const char* unclear;
    } cases[] = {
        {"a catalog: the running number is no value, the time joins its date",
         "№;Дата;Время;Магнитуда;Глубина, км;Район\n"
         "1;05.03.2019;20:03:00;1,6;10,5;Камчатка\n2;06.03.2019;01:10:00;3;33;Байкал\n"
         "3;08.03.2019;14:00:00;2,2;5;Алтай\n",
         1, 1, 2, 3, nullptr},
        {"no running number, the time of day apart",
         "Дата;Время;Магнитуда\n05.03.2019;20:03:00;1,6\n"
         "06.03.2019;1:10;3\n",
         1, 0, 1, 2, nullptr},
        {"English names, any case", "N,DATE,Event magnitude\n2019-03-05,1,4.5\n2019-03-06,2,5\n", 1,
         1, kNone, 2, nullptr},
        {"no header: a date and a number", "05.03.2019;1,6\n06.03.2019;3\n", 0, 0, kNone, 1,
         nullptr},
        {"no header: row numbers counted in the first column",
         "1;05.03.2019;2,5;x\n2;06.03.2019;3,1;y\n3;07.03.2019;1;z\n", 0, 1, kNone, 2, nullptr},
        {"no header, two columns: the second holds the values whatever they count",
         "05.03.2019;1\n06.03.2019;2\n07.03.2019;3\n", 0, 0, kNone, 1, nullptr},
        {"a title row above the header",
         "Каталог событий;;\nДата;Время;Амплитуда\n"
         "05.03.2019;20:03;7\n",
         2, 0, 1, 2, nullptr},
        {"dates with their times: a time column is not joined",
         "Дата;Время;Сила\n05.03.2019 10:00;20:03;7\n06.03.2019 11:00;21:00;8\n", 1, 0, kNone, 2,
         nullptr},
        {"two columns of numbers named nothing that says value",
         "Дата;A;B\n05.03.2019;1,5;10\n06.03.2019;2;11,5\n", 1, 0, kNone, kNone, "«A» и «B»"},
        {"two columns named as values", "Дата;Значение 1;Значение 2\n05.03.2019;1;2\n", 1, 0, kNone,
         kNone, "«Значение 1» и «Значение 2»"},
        {"only row numbers beside the dates", "№;Дата;Место\n1;05.03.2019;а\n2;06.03.2019;б\n", 1,
         1, kNone, kNone, "в столбце «№» похоже, номера строк"},
        {"a catalog's magnitude, its unit after it",
         "№;Дата;Глубина;ML (балл)\n1;05.03.2019;10;1,6\n2;06.03.2019;33;3\n", 1, 1, kNone, 3,
         nullptr},
        {"an energy class", "Дата;Время;Широта;К\n05.03.2019;20:03;51,2;9,5\n", 1, 0, 1, 3,
         nullptr},
        {"Mw beside a depth", "date,depth,Mw\n2019-03-05,10,4.5\n2019-03-06,12,5\n", 1, 0, kNone, 2,
         nullptr},
        {"a value column with some bad cells is still the value column",
         "Дата;Показание\n05.03.2019;1\n06.03.2019;x\n07.03.2019;2,5\n", 1, 0, kNone, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ColumnGuess guess = GuessColumns(TextCells(c.csv), kRussian);
        EXPECT_EQ(guess.choice.headerRows, c.headerRows);
        EXPECT_EQ(guess.choice.date, c.date);
        EXPECT_EQ(guess.choice.time, c.time);
        EXPECT_EQ(guess.choice.value, c.value);
        // A case that expects an unclear value column needs a message holding the listed words;
        // every other case must leave the message unset.
        if (c.unclear) {
            ASSERT_TRUE(guess.unclear);
            EXPECT_NE(guess.unclear->find(c.unclear), std::string::npos) << *guess.unclear;
        } else {
            // The streamed message is only evaluated when the check fails, that is when unclear
            // holds a value, so the dereference never touches an empty optional.
            EXPECT_FALSE(guess.unclear) << *guess.unclear;
        }
    }
}

// ResolveColumn takes a column by 1-based number or by header name. "2" and " Дата " both give
// index 1, the second once its surrounding spaces are dropped.
TEST(GuessColumns, ColumnsNamedOnTheCommandLine) {
    const std::vector<std::string> names{"№", "Дата", "Магнитуда", "магнитуда"};
    EXPECT_EQ(ResolveColumn("2", names).column, Column(1));
    EXPECT_EQ(ResolveColumn(" Дата ", names).column, Column(1));
    // A number past the last column fails with a message listing every column by number and name.
    EXPECT_EQ(ResolveColumn("5", names).failure,
              "столбца 5 в таблице нет; столбцы таблицы: 1 «№», 2 «Дата», 3 «Магнитуда», 4 "
              "«магнитуда»");
    // "МАГНИТУДА" matches both "Магнитуда" and "магнитуда" once case is ignored, and it is refused
    // with a message about several columns rather than picking one.
    EXPECT_NE(ResolveColumn("МАГНИТУДА", names).failure.find("несколько"), std::string::npos);
    // A name that no header has is refused with a message naming it.
    EXPECT_NE(ResolveColumn("Время", names).failure.find("столбца «Время» в таблице нет"),
              std::string::npos);
}

/// The truth the catalog fixtures were made from: ISO date-time TAB value.
struct Expected {
    // The ISO date-time text, sliced by Typed as "YYYY-MM-DD hh:mm:ss".
    std::string date;
    // The value with a decimal point.
    std::string value;
};
// Reads one row per line, split at the first tab; a line without a tab gives npos + 1, which wraps
// to 0, so its whole text becomes the value. A missing file gives no rows, which the size check in
// the test catches.
std::vector<Expected> ExpectedCatalog() {
    std::ifstream in(kData / "catalog-expected.tsv");
    std::vector<Expected> rows;
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        rows.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return rows;
}

/// The texts a user would type for an ISO date-time and a value with a
/// decimal point, in the default settings.
Expected Typed(const Expected& iso) {
    const std::string& d = iso.date;
    std::string value = iso.value;
    // Decimal points become commas, as typed in the default settings: "4.5" becomes "4,5".
    for (char& c : value) c = c == '.' ? ',' : c;
    // The ISO slices are reordered as day.month.year and then the time, and the separator at index
    // 10 becomes a space: "2019-03-05 20:03:00" gives "05.03.2019 20:03:00".
    return {d.substr(8, 2) + "." + d.substr(5, 2) + "." + d.substr(0, 4) + " " + d.substr(11),
            value};
}

TEST(Workbooks, TheCatalogAsCsvXlsxAndOdsGivesTheRowsTypedIn) {
    const auto expected = ExpectedCatalog();
    // Checking the count first keeps an empty or cut fixture from passing with no rows compared.
    ASSERT_EQ(expected.size(), 161u);
    // ReadEventTable gets only the bytes, so it has to tell CSV, XLSX and ODS apart itself. All
    // three must give the same rows.
    for (const char* file : {"catalog-1251.csv", "catalog.xlsx", "catalog.ods"}) {
        SCOPED_TRACE(file);
        auto events = ReadEventTable(Bytes(kData / file), kRussian);
        ASSERT_TRUE(events.ok()) << events.error();
        ASSERT_EQ(events->rows.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const Expected typed = Typed(expected[i]);
            const ImportedRow& row = events->rows[i];
            // The values a run would read from the typed texts, bit for bit,
            // and the texts the window shows for them.
            const double dateTime = ParseDateText(typed.date, kRussian.settings, kToday);
            // Exact double equality: an imported value one unit in the last place away from the
            // parsed text fails.
            EXPECT_EQ(row.values.dateTime, dateTime);
            // The shown date is the parsed number formatted back, not the file's own text.
            EXPECT_EQ(row.date, DateTimeToText(dateTime, kRussian.settings));
            // The value text is the typed comma form, whichever format the cell came from.
            EXPECT_EQ(row.value, typed.value);
            EXPECT_EQ(row.values.value,
                      static_cast<double>(ParseNumberText(typed.value, kRussian.settings)));
        }
    }
}

TEST(Workbooks, SheetsAreChosenByName) {
    const std::string bytes = Bytes(kData / "two-sheets.xlsx");
    // An empty sheet name takes sheet 0, and the result lists all sheet names in workbook order.
    auto first = ReadWorkbook(bytes, "");
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first->sheets, (std::vector<std::string>{"Примечания", "Данные"}));
    EXPECT_EQ(first->sheet, 0u);
    // Naming a sheet selects it by its index in that list.
    auto data = ReadWorkbook(bytes, "Данные");
    ASSERT_TRUE(data.ok()) << data.error();
    EXPECT_EQ(data->sheet, 1u);
    // Guessing columns and reading events on the chosen sheet follow the same steps as an import
    // of the whole file.
    const ColumnGuess guess = GuessColumns(data->table, kRussian);
    auto events = ReadEvents(data->table, {guess.choice}, kRussian);
    ASSERT_TRUE(events.ok()) << events.error();
    ASSERT_EQ(events->rows.size(), 3u);
    EXPECT_EQ(events->rows[0].date, "02.03.2020");
    EXPECT_EQ(events->rows[1].value, "12,25");
    // An unknown sheet name fails with a message listing the sheets the book has.
    EXPECT_EQ(ReadWorkbook(bytes, "Лист1").error(),
              "в книге нет листа «Лист1»; листы книги: «Примечания», «Данные»");
}

/// A workbook written by libxlsxwriter, as the file of another program.
std::string WrittenWorkbook(const std::function<void(lxw_workbook*)>& write) {
    // The process id in the temporary name keeps test processes running at the same time from
    // writing the same file.
    const fs::path path =
        fs::temp_directory_path() / ("torv-import-" + std::to_string(::getpid()) + ".xlsx");
    lxw_workbook* workbook = workbook_new(path.string().c_str());
    write(workbook);
    // workbook_close is what writes the file, so it must finish before the bytes are read back.
    EXPECT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    std::string bytes = Bytes(path);
    fs::remove(path);
    return bytes;
}

// The workbook is written as another program would write it. Each cell must keep its kind: dates,
// times, date-times, plain numbers, texts and elapsed durations.
TEST(Workbooks, CellsKeepWhatTheyAre) {
    const std::string bytes = WrittenWorkbook([](lxw_workbook* workbook) {
        lxw_worksheet* notes = workbook_add_worksheet(workbook, "Пояснения");
        worksheet_write_string(notes, 0, 0, "Каталог за 2019 год", nullptr);
        // The first sheet is hidden, so the reader must pass over it.
        worksheet_hide(notes);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, "События");
        worksheet_activate(sheet);
        lxw_format* date = workbook_add_format(workbook);
        format_set_num_format(date, "dd.mm.yyyy");
        lxw_format* time = workbook_add_format(workbook);
        // A time format with a locale tag and a text section, which must still be read as a time
        // of day.
        format_set_num_format(time, "[$-419]h:mm;@");
        lxw_format* dateTime = workbook_add_format(workbook);
        format_set_num_format(dateTime, "yyyy-mm-dd\\ hh:mm");
        lxw_format* elapsed = workbook_add_format(workbook);
        format_set_num_format(elapsed, "[h]:mm");
        lxw_format* title = workbook_add_format(workbook);
        // The title is merged across columns 0 to 3 of the first sheet row.
        worksheet_merge_range(sheet, 0, 0, 0, 3, "Землетрясения", title);
        worksheet_write_string(sheet, 1, 0, "Дата", nullptr);
        worksheet_write_string(sheet, 1, 1, "Время", nullptr);
        worksheet_write_string(sheet, 1, 2, "Величина", nullptr);
        lxw_datetime day{2019, 3, 5, 0, 0, 0};
        // A date-time at the start of the serial count that carries only 20:03, that is a time of
        // day with no date.
        lxw_datetime at{1899, 12, 31, 20, 3, 0};
        worksheet_write_datetime(sheet, 2, 0, &day, date);
        // 0.8354166… of a day is 20.05 hours, which is 20:03. It is stored as a plain number and
        // only its format makes it a time.
        worksheet_write_number(sheet, 2, 1, 0.83541666666666667, time);
        // Sixteen significant digits, to check that numbers come back in full.
        worksheet_write_number(sheet, 2, 2, 0.1234567890123456, nullptr);
        // A text in column 3, which has no header of its own.
        worksheet_write_string(sheet, 2, 3, "заметка", nullptr);
        // An empty row between events is no row.
        worksheet_write_string(sheet, 4, 0, "06.03.2019", nullptr);
        worksheet_write_datetime(sheet, 4, 1, &at, time);
        // A formula cell, read through its cached result 1/3.
        worksheet_write_formula_num(sheet, 4, 2, "=1/3", nullptr, 1.0 / 3);
        // In 43532.75, the .75 of a day is 18:00, so the date-time format makes this a date with a
        // time.
        worksheet_write_number(sheet, 5, 0, 43532.75, dateTime);
        worksheet_write_number(sheet, 5, 2, 1e-7, nullptr);
        // 1.5 in the [h]:mm format, which counts hours past 24.
        worksheet_write_number(sheet, 6, 0, 1.5, elapsed);
    });
    auto read = ReadWorkbook(bytes, "");
    ASSERT_TRUE(read.ok()) << read.error();
    // The first visible sheet.
    EXPECT_EQ(read->sheet, 1u);
    const FileCells& table = read->table;
    // Six sheet rows hold something; the empty sheet row 3 is dropped.
    ASSERT_EQ(table.rows.size(), 6u);
    // lines holds the 1-based sheet row of each kept row: rows 0, 1, 2, 4, 5 and 6 give 1, 2, 3,
    // 5, 6 and 7, and the gap marks the dropped row.
    EXPECT_EQ(table.lines, (std::vector<int64_t>{1, 2, 3, 5, 6, 7}));
    // Columns past a row's end read as an empty FileCell, so short rows compare as if padded.
    const auto cell = [&](std::size_t r, std::size_t c) {
        const auto& row = table.rows[r];
        return c < row.size() ? row[c] : FileCell{};
    };
    const struct {
        std::size_t row, column;
        CellKind kind;
        const char* text;
    } cells[] = {
        {0, 0, CellKind::Text, "Землетрясения"},
        // A merged title names every column it covers.
        {0, 3, CellKind::Text, "Землетрясения"},
        {2, 0, CellKind::Date, "2019-03-05"},
        {2, 1, CellKind::Time, "20:03:00"},
        {2, 2, CellKind::Number, "0.1234567890123456"},
        {3, 0, CellKind::Text, "06.03.2019"},
        {3, 1, CellKind::Time, "20:03:00"},
        {3, 2, CellKind::Number, "0.3333333333333333"},
        {4, 0, CellKind::Date, "2019-03-08 18:00:00"},
        {4, 2, CellKind::Number, "1E-07"},
        // Elapsed hours are a duration, no time of day.
        {5, 0, CellKind::Number, "1.5"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + ":" + std::to_string(c.column));
        EXPECT_EQ(cell(c.row, c.column).kind, c.kind);
        // Numbers with every digit the file holds (libxlsxwriter writes 16).
        EXPECT_EQ(cell(c.row, c.column).text, c.text);
    }
    const ColumnGuess guess = GuessColumns(table, kRussian);
    // The merged title row and the header row both count as header rows.
    EXPECT_EQ(guess.choice.headerRows, 2);
    EXPECT_EQ(guess.choice.value, Column(2));
    // With two header rows, column 3's name is the merged title, the only text it has in either
    // row.
    EXPECT_EQ(ColumnNames(table, 2)[3], "Землетрясения");
}

TEST(WorkbookCells, SerialNumbersAndIsoTexts) {
    // Cases: the serial text, whether only the time of day is wanted, whether the book counts from
    // 1904, and the expected text, or none when the serial is refused. The 1900 count gives 59 as
    // 1900-02-28 and 61 as 1900-03-01, and refuses 60. 43529.99999999 is under a millisecond short
    // of midnight and rounds to the next day, shown as the date alone. With timeOnly, 43529.25
    // keeps only 06:00:00. Negative, huge and non-numeric serials give no cell.
    const struct {
        const char* serial;
        bool timeOnly, from1904;
        std::optional<std::string> text;
    } serials[] = {
        {"43529.835416666669", false, false, "2019-03-05 20:03:00"},
        {"61", false, false, "1900-03-01"},
        {"59", false, false, "1900-02-28"},
        {"1", false, false, "1900-01-01"},
        {"60", false, false, std::nullopt},  // 29 February 1900, which never was
        {"0", false, true, "1904-01-01"},
        {"0.5", false, false, "12:00:00"},
        {"43529.99999999", false, false, "2019-03-06"},
        {"43529.25", true, false, "06:00:00"},
        {"-5", false, false, std::nullopt},
        {"1e300", false, false, std::nullopt},
        {"abc", false, false, std::nullopt},
    };
    for (const auto& s : serials) {
        SCOPED_TRACE(s.serial);
        const auto cell = SerialDateCell(s.serial, s.timeOnly, s.from1904);
        // A refused case must get no cell; every other case has its text compared.
        ASSERT_EQ(cell.has_value(), s.text.has_value());
        if (cell) {
            EXPECT_EQ(cell->text, *s.text);
        }
    }
    // Fractional seconds round to the nearest second. The .4 is dropped, while 23:59:59.7 carries
    // into the next year at midnight, which shows as the date alone.
    EXPECT_EQ(IsoDateCell("2019-03-05T20:03:00.4")->text, "2019-03-05 20:03:00");
    EXPECT_EQ(IsoDateCell("2019-12-31T23:59:59.7")->text, "2020-01-01");
    // An impossible day or hour gives no cell.
    EXPECT_FALSE(IsoDateCell("2019-02-30"));
    EXPECT_FALSE(IsoDateCell("2019-03-05T25:00:00"));
    // ODS durations of the form "PT…H…M…S" become times of day; 7.6 seconds round to 08.
    EXPECT_EQ(DurationTimeCell("PT20H03M00S")->text, "20:03:00");
    EXPECT_EQ(DurationTimeCell("PT9H5M7.6S")->text, "09:05:08");
    // 25 hours, or a duration with a day part, is no time of day and gives no cell.
    EXPECT_FALSE(DurationTimeCell("PT25H00M00S"));
    EXPECT_FALSE(DurationTimeCell("P1DT1H"));
}

/// A ZIP archive of these entries, as the tests' own workbooks.
std::string Archive(const std::vector<std::pair<std::string, std::string>>& entries,
                    bool encrypt = false) {
    // One temporary name per process, so parallel runs do not share a file.
    const fs::path path =
        fs::temp_directory_path() / ("torv-zip-" + std::to_string(::getpid()) + ".zip");
    int error = 0;
    // ZIP_TRUNCATE replaces any file left under the same name.
    zip_t* zip = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, content] : entries) {
        // With freep 0, libzip does not free the buffer and reads it when the archive is closed.
        // The entry strings must therefore outlive zip_close, which they do because entries is
        // borrowed for the whole call.
        zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
        // ZIP_FL_OVERWRITE makes a repeated name replace the earlier entry.
        const auto index = zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE);
        // When asked, each entry is encrypted with AES-256, giving a workbook whose parts cannot
        // be read without the password.
        if (encrypt) zip_file_set_encryption(zip, index, ZIP_EM_AES_256, "geheim");
    }
    // zip_close writes the archive, so it must succeed before the bytes are read.
    EXPECT_EQ(zip_close(zip), 0);
    std::string bytes = Bytes(path);
    fs::remove(path);
    return bytes;
}

// Wraps row XML in a minimal content.xml for an ODS spreadsheet with a single sheet, binding the
// office, table and text prefixes that the rows use.
std::string OdsContent(const std::string& rows) {
    return "<?xml version=\"1.0\"?><office:document-content "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
           "<office:spreadsheet><table:table table:name=\"Лист1\">" +
           rows + "</table:table></office:spreadsheet></office:body></office:document-content>";
}

// The mimetype entry names a spreadsheet, so the archive is taken for an ODS book.
std::string Ods(const std::string& rows) {
    return Archive({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                    {"content.xml", OdsContent(rows)}});
}

TEST(Workbooks, OdsRepeatsSpansAndNotes) {
    const std::string date =
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2019-03-05\"/>";
    // A title spanning three columns, a header row with two repeated empty cells, 1048000 empty
    // rows 16384 cells wide, three repeated data rows, and then another 1048000 empty rows.
    const std::string bytes = Ods(
        "<table:table-header-rows><table:table-row>"
        "<table:table-cell table:number-columns-spanned=\"3\"><text:p>Каталог</text:p>"
        "</table:table-cell><table:covered-table-cell table:number-columns-repeated=\"2\"/>"
        "</table:table-row></table:table-header-rows>"
        "<table:table-row><table:table-cell><text:p>Дата</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"2\"/>"
        "<table:table-cell><text:p>Магнитуда<text:s text:c=\"2\"/>(ML)</text:p></table:table-cell>"
        "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
        "table:number-columns-repeated=\"16384\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"3\">" +
        date +
        "<table:table-cell table:number-columns-repeated=\"2\"/>"
        "<table:table-cell office:value-type=\"float\" office:value=\"2.5\"><office:annotation>"
        "<text:p>проверить</text:p></office:annotation><text:p>2,5</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"16000\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
        "table:number-columns-repeated=\"16384\"/></table:table-row>");
    auto read = ReadWorkbook(bytes, "");
    ASSERT_TRUE(read.ok()) << read.error();
    const FileCells& table = read->table;
    // Only rows with content are kept: two header rows and three data rows give 5. The empty
    // repeats count only toward line numbers.
    EXPECT_EQ(table.rowCount, 5);
    EXPECT_EQ(table.lines, (std::vector<int64_t>{1, 2, 1048003, 1048004, 1048005}));
    // The width comes from cells with content: the date in column 0, two repeated empties and the
    // value in column 3 give 4. The trailing 16000 empty cells add nothing.
    EXPECT_EQ(table.columnCount(), 4u);
    // A spanned title names every column it covers, column 2 included.
    EXPECT_EQ(table.rows[0][2].text, "Каталог");
    // text:s with c="2" stands for two spaces.
    EXPECT_EQ(table.rows[1][3].text, "Магнитуда  (ML)");
    EXPECT_EQ(table.rows[4][3].kind, CellKind::Number);
    // The number comes from office:value, not from the displayed "2,5", and the annotation's text
    // is left out.
    EXPECT_EQ(table.rows[4][3].text, "2.5");
    const ColumnGuess guess = GuessColumns(table, kRussian);
    EXPECT_EQ(guess.choice.headerRows, 2);
    EXPECT_EQ(guess.choice.value, Column(3));
}

TEST(Workbooks, RepeatsAndSizesBeyondWhatAnImportHolds) {
    // A row repeated two million times is counted, kept as far as a run
    // reads, and refused with the run's own message.
    const std::string repeated =
        Ods("<table:table-row table:number-rows-repeated=\"2000000\"><table:table-cell "
            "office:value-type=\"date\" office:date-value=\"2019-03-05\"/><table:table-cell "
            "office:value-type=\"float\" office:value=\"1\"/></table:table-row>");
    auto read = ReadWorkbook(repeated, "");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->table.rowCount, 2000000);
    // However many repeats there are, stored rows stop at kInputCapacity data rows plus
    // kHeaderRowsAtMost header rows.
    EXPECT_EQ(read->table.rows.size(), std::size_t(kInputCapacity + kHeaderRowsAtMost));
    // The refusal names the full count of 2000000.
    EXPECT_NE(ReadEventTable(repeated, kRussian).error().find("2000000"), std::string::npos);

    // 2000 semicolons split one line into 2001 fields.
    const std::string wide = "05.03.2019" + std::string(2000, ';') + "1\n";
    std::string sheets;
    // 10001 empty sheets.
    for (int i = 0; i < 10001; ++i) sheets += "<table:table/>";
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } refused[] = {
        {"2001 columns", wide, kTableTooLarge},
        {"too many sheets",
         Archive({{"content.xml", "<document-content><body><spreadsheet>" + sheets +
                                      "</spreadsheet></body></document-content>"}}),
         detail::kWorkbookTooLarge},
        {"a document type",
         Archive({{"content.xml", "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><x>&a;</x>"}}),
         "файл поврежден: часть книги «content.xml» не читается (ошибка разметки XML в строке 1)"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadEventTable(c.bytes, kRussian).error(),
                  std::string("Таблица не импортирована: ") + c.message);
    }
}

TEST(Workbooks, DamagedAndProtectedWorkbooksAreRefusedClearly) {
    const std::string catalog = Bytes(kData / "catalog.xlsx");
    // Cases: a book cut in half does not decompress, eight leading bytes mark an old-format or
    // password-protected book, a ZIP holding no workbook is refused, and an ODS manifest with
    // encryption data or encrypted entries means a password. XML left open, and an OpenDocument
    // that is not a spreadsheet, get messages of their own.
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"cut short", catalog.substr(0, catalog.size() / 2),
         "файл поврежден: его содержимое не распаковывается"},
        {"an old or protected workbook", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "xx",
         "это книга в старом формате Excel (.xls) или книга, защищенная паролем; сохраните ее без "
         "пароля в формате .xlsx или .ods либо как текст CSV"},
        {"an archive of something else", Archive({{"readme.txt", "hello"}}),
         "это архив ZIP, но не книга .xlsx или .ods"},
        {"an encrypted ODS",
         Archive({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                  {"META-INF/manifest.xml", "<manifest:encryption-data/>"},
                  {"content.xml", "garbage"}}),
         "книга защищена паролем; сохраните ее без пароля и откройте снова"},
        {"encrypted entries", Archive({{"content.xml", OdsContent("")}}, true),
         "книга защищена паролем"},
        {"broken XML", Ods("<table:table-row><table:table-cell>"),
         "файл поврежден: часть книги «content.xml» не читается (ошибка разметки XML в строке 1)"},
        {"a text document",
         Archive({{"mimetype", "application/vnd.oasis.opendocument.text"},
                  {"content.xml", OdsContent("")}}),
         "это документ OpenDocument, но не электронная таблица"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ReadWorkbook gives the bare message and ReadEventTable gives the same one behind its
        // prefix, so both paths refuse alike.
        EXPECT_EQ(ReadWorkbook(c.bytes, "").error(), c.message);
        EXPECT_EQ(ReadEventTable(c.bytes, kRussian).error(),
                  std::string("Таблица не импортирована: ") + c.message);
    }
}

TEST(ReadEvents, EventsOfOneDayCombinedIntoTheFirst) {
    const FileCells table = TextCells(
        "Дата;Значение\n05.03.2019 10:00;1,5\n06.03.2019;2\n05.03.2019 23:00;3\n05.03.2019;0,25\n");
    // For this table: the header row is skipped, dates come from column 0, there is no time column
    // and values come from column 1.
    const ColumnChoice columns{1, 0, kNone, 1};
    // The first day's events are 1,5 + 3 + 0,25, giving 4,75 for Sum, 3 for Maximum and 1,5 for
    // First. The other day keeps 2, and days stay in the order they first appear.
    const struct {
        SameDayEvents how;
        std::vector<std::string> values;
    } cases[] = {
        {SameDayEvents::KeepAll, {"1,5", "2", "3", "0,25"}},
        {SameDayEvents::Sum, {"4,75", "2"}},
        {SameDayEvents::Maximum, {"3", "2"}},
        {SameDayEvents::First, {"1,5", "2"}},
    };
    for (const auto& c : cases) {
        auto events = ReadEvents(table, {columns, c.how}, kRussian);
        ASSERT_TRUE(events.ok()) << events.error();
        // rowsRead counts all four data rows, however they are combined.
        EXPECT_EQ(events->rowsRead, 4);
        std::vector<std::string> values;
        for (const auto& row : events->rows) values.push_back(row.value);
        EXPECT_EQ(values, c.values);
        // The first event's date and time stands for its day.
        EXPECT_EQ(events->rows[0].date, "05.03.2019 10:00:00");
        // Each row's number equals the parse of its shown text, so a combined sum and its text
        // agree.
        for (const auto& row : events->rows) {
            EXPECT_EQ(row.values.value,
                      static_cast<double>(ParseNumberText(row.value, kRussian.settings)));
        }
    }
}

}  // namespace
}  // namespace torv::files
