/*
 * Checks that a finished run's results exported as CSV, xlsx and ics read back exactly, and that
 * the file extension picks the format. FinishedRun builds a single-threaded run over seven fixed
 * rows. Each test exports that run's record, then reads the output back in one of two ways: by
 * parsing the CSV text here, or by starting Python scripts whose tab-separated output is turned
 * into cells or lines. Numbers are compared through Bits, so any rounding lost in formatting fails
 * the test. Written files go to the gtest temporary directory and are removed at the end of each
 * test.
 */
#include "files/result_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

#include "calc/run/run_session.h"
#include "files/excel_formats.h"
#include "files/file_bytes.h"
#include "files/result_csv.h"
#include "support/command_output.h"
#include "support/regional_settings_examples.h"
#include "text/text_conversions.h"

namespace torv::files {
namespace {

namespace fs = std::filesystem;

constexpr CivilDate kToday{2024, 6, 15};
// Default settings; the CSV test expects them to give a ';' field separator and the Russian header
// and parameter texts.
const RegionalSettings kRussian{};
const RegionalSettings& kAmerican = testing::kAmericanSettings;
// Dashes and 24-hour time, so that IsoDateTime can produce text in the same shape openpyxl prints
// for date-time cells.
const RegionalSettings kIso{.dateSeparator = "-",
                            .timeSeparator = ":",
                            .decimalSeparator = ".",
                            .shortDateFormat = "yyyy-MM-dd",
                            .longTimeFormat = "HH:mm:ss"};

/// A finished run of a few rows, some with a time of day.
std::unique_ptr<RunSession> FinishedRun() {
    // One thread, so every call builds the same record.
    auto session = std::make_unique<RunSession>(RunSessionOptions{.threads = 1});
    // Day numbers of the rows: 44654.5625 carries 0.5625 of a day, which is 13:30, and
    // 44910.3369097222 is about 08:05:09. The values include 17.000000000000004, which needs 17
    // significant digits to come back bit for bit, and a small negative number.
    const double days[] = {44573, 44654.5625, 44731, 44832, 44910.3369097222, 44987, 45057};
    const double values[] = {14, 22.5, 9, 17.000000000000004, 31, -2.25e-3, 8};
    // The rows are filled below. The second field is the forecast end day that the parameters
    // sheet reports, and the third is the threshold that the calendar test later changes to -100.
    RunInput input{{}, 46022, 0};
    for (int r = 0; r < 7; ++r) input.rows.push_back({days[r], values[r]});
    session->Run(input);
    return session;
}

// Raw bits, so that equality fails on any last-digit difference or on a sign of zero.
uint64_t Bits(double v) {
    return std::bit_cast<uint64_t>(v);
}

// Parses with from_chars, which ignores the C locale, and fails the test unless the whole text is
// consumed.
double ReadDouble(const std::string& text) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
    return v;
}

TEST(ResultsCsv, SpreadsheetSeparatorsAndDigitsThatReadBack) {
    // A fresh run for each settings, so the two passes do not share a record.
    for (const RegionalSettings* settings : {&kRussian, &kAmerican}) {
        const auto session = FinishedRun();
        const RunRecord& record = *session->Record();
        ASSERT_FALSE(record.events.empty());
        const std::string csv = ResultsCsv(record, WindowExportHeaders(), *settings);
        const char separator = settings == &kRussian ? ';' : ',';
        // A UTF-8 byte order mark must come first; substr(3) skips it.
        ASSERT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u);
        std::istringstream in(csv.substr(3));
        std::string line;
        std::getline(in, line);
        // Lines end with CRLF, so after getline splits on '\n' each line still carries its '\r'.
        EXPECT_EQ(line, "Прогноз даты" + std::string(1, separator) + "Прогноз величины события" +
                            separator +
                            "Остаток от разложения в Торв ряд (около 0 - событие прошло "
                            "проверку)\r");
        // One line per event, in the record's order.
        for (const RecordedEvent& event : record.events) {
            ASSERT_TRUE(std::getline(in, line));
            ASSERT_TRUE(line.ends_with('\r'));
            line.pop_back();
            const auto first = line.find(separator);
            // The value fields come from the positions of the first two separators; the last field
            // runs to the end of the line.
            const auto second = line.find(separator, first + 1);
            ASSERT_NE(second, std::string::npos) << line;
            // event.day counts from kDayEpoch, so the epoch is added before formatting.
            EXPECT_EQ(line.substr(0, first), DateTimeToText(event.day + kDayEpoch, *settings));
            const auto total = static_cast<double>(
                ParseNumberText(line.substr(first + 1, second - first - 1), *settings));
            const auto last =
                static_cast<double>(ParseNumberText(line.substr(second + 1), *settings));
            EXPECT_EQ(Bits(total), Bits(event.total)) << line;
            // The third column holds the last level, Level(kLevelCount).
            EXPECT_EQ(Bits(last), Bits(event.Level(kLevelCount))) << line;
        }
        // No line may follow the last event.
        EXPECT_FALSE(std::getline(in, line));
    }
    // Fields holding the separator, a quote or a line end are quoted.
    const auto session = FinishedRun();
    // The first list gives the three column titles: one holds the separator, one holds quotes and
    // one holds a newline.
    const ExportHeaders headers{{"a;b", "say \"x\"", "two\nlines"}, {"", ""}};
    const std::string csv = ResultsCsv(*session->Record(), headers, kRussian);
    // Inner quotes are doubled and the bare '\n' stays inside quotes. Because that newline has no
    // '\r', find("\r\n") still ends the header row.
    EXPECT_EQ(csv.substr(3, csv.find("\r\n") - 3), "\"a;b\";\"say \"\"x\"\"\";\"two\nlines\"");
}

// The expected codes escape every literal character with a backslash. Uppercase H stays 24-hour as
// h. Lowercase h gets AM/PM appended, as the last case with "hh:mm" shows. The quoted 'г.' becomes
// escaped characters.
TEST(ExcelFormats, TheUsersDateAndTimeNotation) {
    const struct {
        RegionalSettings settings;
        const char* date;
        const char* dateTime;
    } cases[] = {
        {kRussian, "dd\\.mm\\.yyyy", "dd\\.mm\\.yyyy\\ h\\:mm\\:ss"},
        {kAmerican, "m\\/d\\/yyyy", "m\\/d\\/yyyy\\ h\\:mm\\:ss\\ AM/PM"},
        {kIso, "yyyy\\-mm\\-dd", "yyyy\\-mm\\-dd\\ hh\\:mm\\:ss"},
        {{.dateSeparator = ".", .shortDateFormat = "d/M/yy 'г.'", .longTimeFormat = "hh:mm"},
         "d\\.m\\.yy\\ \\г\\.",
         "d\\.m\\.yy\\ \\г\\.\\ hh\\:mm AM/PM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExcelDateFormat(c.settings), c.date);
        EXPECT_EQ(ExcelDateTimeFormat(c.settings), c.dateTime);
    }
}

// Kind and value as the read-back script prints them.
struct Cell {
    std::string kind;
    std::string value;
};
using Sheets = std::map<std::string, std::map<std::pair<int, int>, Cell>>;

/// The workbook as openpyxl reads it.
Sheets ReadBack(const fs::path& path) {
    // The path is wrapped in single quotes for the shell.
    const std::string command = std::string("/usr/bin/python3 ") + TORV_SOURCE_DIR +
                                "/tests/files/read_xlsx.py '" + path.string() + "'";
    int status = 0;
    const std::string out = testing::CommandOutput(command, status);
    EXPECT_EQ(status, 0) << out;
    Sheets sheets;
    std::istringstream in(out);
    std::string line;
    std::map<std::pair<int, int>, Cell>* sheet = nullptr;
    // A "sheet<TAB>name" line starts a sheet. Every other line is row, column, kind and value, and
    // row -1 carries the page setup. Cell lines before the first sheet line are dropped.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string a, b, kind, value;
        std::getline(fields, a, '\t');
        if (a == "sheet") {
            std::getline(fields, b);
            sheet = &sheets[b];
            continue;
        }
        std::getline(fields, b, '\t');
        std::getline(fields, kind, '\t');
        std::getline(fields, value);
        if (sheet) (*sheet)[{std::stoi(a), std::stoi(b)}] = {kind, value};
    }
    return sheets;
}

/// A cell, empty when the sheet has none there.
const Cell& At(const std::map<std::pair<int, int>, Cell>& sheet, int row, int col) {
    // A static empty cell, so the returned reference outlives the call.
    static const Cell kNone;
    const auto it = sheet.find({row, col});
    return it == sheet.end() ? kNone : it->second;
}

/// The ISO text openpyxl gives for a date-time value.
std::string IsoDateTime(double value) {
    std::string text = DateTimeToText(value, kIso);
    // A date-only text of length 10 gets midnight appended, since openpyxl prints date cells with
    // a time as well.
    if (text.size() == 10) text += " 00:00:00";
    return text;
}

TEST(ResultsXlsx, RealDatesAndTheRunsDoublesBitForBit) {
#ifdef _WIN32
    GTEST_SKIP() << "the second reader is Python's, which Windows programs under Wine cannot start";
#endif
    // Under a locale with a decimal comma, which the C library's printf
    // would follow.
    const char* locale = std::setlocale(LC_ALL, "ru_RU.UTF-8");
    const auto session = FinishedRun();
    const RunRecord& record = *session->Record();
    ASSERT_FALSE(record.events.empty());
    const fs::path path = fs::path(::testing::TempDir()) / "torv_results.xlsx";
    const auto written =
        ExportResults(record, WindowExportHeaders(), kRussian, {"история.csv", "1.0.0"}, path);
    // Restored right after the export, so that only the export runs under the decimal-comma
    // locale.
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(written.ok()) << written.error() << (locale ? "" : " (no ru_RU locale)");
    Sheets sheets = ReadBack(path);
    // Results, levels, inputs and parameters.
    ASSERT_EQ(sheets.size(), 4u);

    auto expectNumber = [](const Cell& cell, double value) {
        EXPECT_EQ(cell.kind, "number");
        EXPECT_EQ(Bits(ReadDouble(cell.value)), Bits(value)) << cell.value;
    };
    auto& results = sheets["Прогноз"];
    auto& levels = sheets["Уровни"];
    auto& inputs = sheets["Вводные данные"];
    EXPECT_EQ(At(results, 0, 1).value, "Прогноз величины события");
    EXPECT_EQ(At(levels, 0, 20).value, "Уровень 20");
    EXPECT_EQ(At(inputs, 0, 0).value, "Дата");
    EXPECT_EQ(At(inputs, 0, 1).value, "Значение");
    // Printed at one page's width, the header row on every page; the levels
    // across the page.
    EXPECT_EQ(At(results, -1, 0).value, "portrait 9 fit=1x0 titles=$1:$1");
    EXPECT_EQ(At(levels, -1, 0).value, "landscape 9 fit=1x0 titles=$1:$1");
    EXPECT_EQ(At(inputs, -1, 0).value, "portrait 9 fit=1x0 titles=$1:$1");
    // What the run was, in words.
    auto& parameters = sheets["Параметры"];
    std::map<std::string, std::string> said;
    // Reads name and value pairs from row 1 until the first empty name.
    for (int row = 1; !At(parameters, row, 0).value.empty(); ++row) {
        said[At(parameters, row, 0).value] = At(parameters, row, 1).value;
    }
    EXPECT_EQ(said["Порог защиты от помех"], "0");
    EXPECT_EQ(said["Дата окончания прогноза"], DateTimeToText(46022, kRussian));
    EXPECT_EQ(said["Источник"], "история.csv");
    EXPECT_EQ(said["Программа"], "torv 1.0.0");
    EXPECT_EQ(said["Вводные данные"].rfind("7 строк, с ", 0), 0u) << said["Вводные данные"];
    // The page-setup entries are removed so that the size checks below count only real cells.
    results.erase({-1, 0});
    levels.erase({-1, 0});
    inputs.erase({-1, 0});
    // Three columns, times the header plus one row per event.
    EXPECT_EQ(results.size(), 3 * (record.events.size() + 1));
    // A date column plus columns 1 to 20 for the levels.
    EXPECT_EQ(levels.size(), 21 * (record.events.size() + 1));
    for (std::size_t p = 0; p < record.events.size(); ++p) {
        const RecordedEvent& event = record.events[p];
        const int row = static_cast<int>(p + 1);
        // Both sheets put a real date cell, not text, in column 0.
        for (auto* sheet : {&results, &levels}) {
            EXPECT_EQ(At(*sheet, row, 0).kind, "date");
            EXPECT_EQ(At(*sheet, row, 0).value, IsoDateTime(event.day + kDayEpoch));
        }
        expectNumber(At(results, row, 1), event.total);
        expectNumber(At(results, row, 2), event.Level(kLevelCount));
        for (int level = 1; level <= kLevelCount; ++level) {
            expectNumber(At(levels, row, level), event.Level(level));
        }
    }
    // A date and a value per input row, plus the header.
    ASSERT_EQ(inputs.size(), 2 * (record.rows.size() + 1));
    for (std::size_t r = 0; r < record.rows.size(); ++r) {
        const int row = static_cast<int>(r + 1);
        EXPECT_EQ(At(inputs, row, 0).kind, "date");
        EXPECT_EQ(At(inputs, row, 0).value, IsoDateTime(record.rows[r].dateTime));
        expectNumber(At(inputs, row, 1), record.rows[r].value);
    }
    fs::remove(path);
}

/// What a second reader (Python's icalendar) finds in a calendar: a line
/// per event.
std::vector<std::string> ReadIcs(const fs::path& path) {
    // Each output line is the uid, start, end, kind and summary, separated by tabs.
    const std::string command = std::string("/usr/bin/python3 ") + TORV_SOURCE_DIR +
                                "/tests/files/read_ics.py '" + path.string() + "'";
    int status = 0;
    const std::string out = testing::CommandOutput(command, status);
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A calendar holds an all-day entry per event on its date; the entries of
// the same history keep their identifiers, whatever the threshold.
TEST(ResultsIcs, AnAllDayEntryPerEventWithStableIdentifiers) {
#ifdef _WIN32
    GTEST_SKIP() << "the second reader is Python's, which Windows programs under Wine cannot start";
#endif
    const auto session = FinishedRun();
    const RunRecord& record = *session->Record();
    ASSERT_FALSE(record.events.empty());
    const fs::path path = fs::path(::testing::TempDir()) / "torv_results.ics";
    ASSERT_TRUE(
        ExportResults(record, WindowExportHeaders(), kRussian, {"история.csv", "1.0.0"}, path)
            .ok());
    const std::vector<std::string> first = ReadIcs(path);
    // One entry per event, in the same order as the events.
    ASSERT_EQ(first.size(), record.events.size());
    for (std::size_t p = 0; p < first.size(); ++p) {
        const RecordedEvent& event = record.events[p];
        const std::string day = IsoDateTime(event.day + kDayEpoch).substr(0, 10);
        // The all-day end is the following day, which the reader reports as the entry's end.
        const std::string next = IsoDateTime(event.day + kDayEpoch + 1).substr(0, 10);
        std::istringstream fields(first[p]);
        std::string uid, start, end, kind, summary;
        std::getline(fields, uid, '\t');
        std::getline(fields, start, '\t');
        std::getline(fields, end, '\t');
        std::getline(fields, kind, '\t');
        std::getline(fields, summary);
        EXPECT_EQ(start, day);
        EXPECT_EQ(end, next);
        EXPECT_EQ(kind, "all-day");
        EXPECT_EQ(summary.rfind("Прогноз: ", 0), 0u) << summary;
        EXPECT_NE(summary.find(','), std::string::npos) << summary;
        // The identifier contains the date as yyyymmdd; for example, 2022-04-03 gives 20220403.
        EXPECT_NE(uid.find(day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2)),
                  std::string::npos);
    }
    // Exported again, and after a run with another threshold: the same
    // identifiers for the same dates.
    const std::vector<std::string> again = ReadIcs(path);
    // Reading the unchanged file a second time must give identical lines.
    EXPECT_EQ(again, first);
    RunSession other(RunSessionOptions{.threads = 1});
    // A threshold of -100 in place of 0; the assertion below expects this run to find more events.
    RunInput input{{}, 46022, -100};
    for (const RecordedRow& row : record.rows) input.rows.push_back({row.dateTime, row.value});
    other.Run(input);
    // Overwrites the same path, with empty source information.
    ASSERT_TRUE(ExportResults(*other.Record(), WindowExportHeaders(), kRussian, {}, path).ok());
    const std::vector<std::string> lower = ReadIcs(path);
    ASSERT_GT(lower.size(), first.size());
    // Every earlier identifier must start some line of the new calendar.
    for (const std::string& line : first) {
        const std::string uid = line.substr(0, line.find('\t'));
        EXPECT_TRUE(std::any_of(lower.begin(), lower.end(), [&](const std::string& l) {
            return l.rfind(uid + "\t", 0) == 0;
        })) << uid;
    }
    fs::remove(path);
}

TEST(ExportResults, TheFormatFollowsTheExtension) {
    const auto session = FinishedRun();
    const fs::path dir = fs::path(::testing::TempDir());
    // The upper-case extension still selects CSV, as the byte order mark read back shows.
    const auto csv = ExportResults(*session->Record(), WindowExportHeaders(), RegionalSettings{},
                                   {}, dir / "r.CSV");
    ASSERT_TRUE(csv.ok()) << csv.error();
    EXPECT_EQ(ReadFileBytes(dir / "r.CSV")->rfind("\xEF\xBB\xBF", 0), 0u);
    const auto xlsx = ExportResults(*session->Record(), WindowExportHeaders(), RegionalSettings{},
                                    {}, dir / "r.xlsx");
    ASSERT_TRUE(xlsx.ok()) << xlsx.error();
    // "PK" opens the zip container that xlsx is stored in.
    EXPECT_EQ(ReadFileBytes(dir / "r.xlsx")->rfind("PK", 0), 0u);
    const auto other = ExportResults(*session->Record(), WindowExportHeaders(), RegionalSettings{},
                                     {}, dir / "r.ods");
    EXPECT_EQ(other.error(),
              "Результаты экспортируются в файлы .csv, .xlsx и .ics (календарь): выберите имя "
              "файла с одним из этих расширений");
    // A refused extension leaves no file behind.
    EXPECT_FALSE(fs::exists(dir / "r.ods"));
    fs::remove(dir / "r.CSV");
    fs::remove(dir / "r.xlsx");
}

}  // namespace
}  // namespace torv::files
