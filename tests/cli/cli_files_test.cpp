// torv-cli with the window's files: tables of events read with the window's
// importer, saved sessions, exported results.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "cli_test_support.h"
#include "files/session_format.h"
#include "support/hostile_files.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>

#include "support/other_user.h"
#endif

namespace torv::cli {
namespace {

namespace fs = std::filesystem;

using testing::Outcome;
using testing::ReadText;
using testing::RunTool;

// Writes the content to a temporary file through the shared helper, with files_ put before the
// name, and returns the path written.
fs::path WriteTemp(const std::string& name, const std::string& content) {
    return testing::WriteTemp("files_" + name, content);
}

// Running this file with kTexts gives the reference output that the other inputs here must
// reproduce.
const std::string kExample = std::string(TORV_EXAMPLES_DIR) + "/events.tsv";
// The end date and threshold every run of the example is given, unless a session brings its own.
const std::vector<std::string> kTexts = {"--end-date", "31.12.2025", "--threshold", "5"};

// Takes args by value, so the caller's vector is left as it is, appends more and returns the
// result; nested calls build longer command lines.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

/// The shipped example as a spreadsheet would write it: a header, ISO
/// dates, decimal points, quoted fields, another separator.
std::string ExampleAsCsv() {
    // Each line is split at its first tab. The date is read at dd.MM.yyyy positions and rewritten
    // in ISO form, so 25.10.2024 becomes 2024-10-25, and commas in the value become points.
    std::ifstream in(kExample);
    // The quoted header and the CRLF line ends are what the importer must see past to match the
    // typed rows.
    std::string csv = "\"Date\";\"Value\"\r\n";
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        const std::string date = line.substr(0, tab);
        std::string value = line.substr(tab + 1);
        for (char& c : value) c = c == ',' ? '.' : c;
        csv += date.substr(6, 4) + "-" + date.substr(3, 2) + "-" + date.substr(0, 2) + ";\"" +
               value + "\"\r\n";
    }
    return csv;
}

/// The example's rows as (date, value) texts.
std::vector<std::pair<std::string, std::string>> ExampleRows() {
    // Lines are split at their first tab into date and value texts, unchanged.
    std::ifstream in(kExample);
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return rows;
}

/// The example as a workbook whose header names the value column `Mw`
/// beside a column of depths: the dates as texts, the numbers as numbers.
std::string ExampleAsXlsx() {
    // The header cells are shared strings 0, 1 and 2, the entries of the sst part passed to
    // XlsxWith.
    std::string sheet =
        "<worksheet><sheetData><row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v>"
        "</c><c t=\"s\"><v>2</v></c></row>";
    // depth += 10 runs as each row's text is built, so the first row's depth is 13, the next 23,
    // and so on.
    int depth = 3;
    for (const auto& [date, value] : ExampleRows()) {
        std::string number = value;
        for (char& c : number) c = c == ',' ? '.' : c;
        // Dates go in as inline strings and values as numbers with a decimal point.
        sheet += "<row><c t=\"inlineStr\"><is><t>" + date + "</t></is></c><c><v>" + number +
                 "</v></c><c><v>" + std::to_string(depth += 10) + "</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    return torv::testing::XlsxWith(
        sheet, "<sst><si><t>Дата</t></si><si><t>Mw</t></si><si><t>Глубина, км</t></si></sst>");
}

// The tables a user opens in the window, given to torv-cli as FILE: each
// runs as the rows typed in, its columns guessed as the import dialog
// guesses them (a magnitude header names the values beside other numbers),
// and a session is told by its content.
TEST(CliFiles, HeadedTablesRunWithTheWindowsGuess) {
    // The example file run with kTexts is the reference output, which every case must print
    // exactly.
    const auto typed = RunTool(With(kTexts, {kExample}));
    ASSERT_EQ(typed.status, 0) << typed.err;
    std::string headedTsv = "Дата\tЗначение\n";
    // A catalogue with a row number, the date, the quoted value under ML and a depth of 10n + 3,
    // so row 1 has depth 13. The numbers, values and depths all hold numbers, and the header must
    // tell them apart.
    std::string catalogue = "№;Дата;ML;Глубина, км\r\n";
    int n = 0;
    for (const auto& [date, value] : ExampleRows()) {
        ++n;
        headedTsv += date + "\t" + value + "\n";
        catalogue += std::to_string(n) + ";" + date + ";\"" + value + "\";" +
                     std::to_string(10 * n + 3) + "\r\n";
    }
    // The session holds the same rows with its own end date and threshold, so its case is given no
    // kTexts.
    FormTexts session;
    session.endDate = "31.12.2025";
    session.threshold = "5";
    // confirmedCount and count both equal the number of rows read.
    session.confirmedCount = n;
    session.count = std::to_string(n);
    int r = 0;
    for (const auto& [date, value] : ExampleRows()) session.rows.push_back({++r, date, value});
    const struct {
        const char* name;
        std::string content;
        std::vector<std::string> args;
    } cases[] = {
        {"headed.tsv", headedTsv, kTexts},
        {"catalogue.csv", catalogue, kTexts},
        {"magnitudes.xlsx", ExampleAsXlsx(), kTexts},
        {"session.json", files::SessionToJson(session), {}},
    };
    for (const auto& c : cases) {
        const fs::path file = WriteTemp(c.name, c.content);
        // The file goes last, after the case's texts.
        const auto run = RunTool(With(c.args, {file.string()}));
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, typed.out) << c.name;
    }
}

TEST(CliFiles, AnImportedTableRunsAsTheTypedRows) {
    const auto typed = RunTool(With(kTexts, {kExample}));
    ASSERT_EQ(typed.status, 0) << typed.err;
    const std::string csv = ExampleAsCsv();
    // The extension is in capitals, so the format must be taken from the name without regard to
    // case.
    const fs::path file = WriteTemp("events.CSV", csv);
    const Outcome byName = RunTool(With(kTexts, {file.string()}));
    // The same table on standard input, with --input-format csv, must run as the named file does.
    const Outcome fromInput = RunTool(With(kTexts, {"--input-format", "csv", "-"}), csv);
    for (const Outcome& r : {byName, fromInput}) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, typed.out);
    }
    // --input-format tsv keeps the texts as they stand: the header is a row.
    const auto asTsv = RunTool(With(kTexts, {"--input-format", "tsv", file.string()}));
    // Read as plain typed texts, the header and ISO dates make the run fail with status 1, not the
    // status 2 of a table refused on import.
    EXPECT_EQ(asTsv.status, 1);
    // A table that does not import is refused before any run.
    const fs::path bad = WriteTemp("bad.csv", "12.01.2022;1\n31.02.2022;2\n");
    const auto refused = RunTool(With(kTexts, {bad.string()}));
    EXPECT_EQ(refused.status, 2);
    // rfind at position 0 checks that the message starts with this text; anything after it is not
    // checked.
    EXPECT_EQ(refused.err.rfind("torv-cli: Таблица не импортирована: 1 строка не читается\n"
                                "строка 2: «31.02.2022»",
                                0),
              0u)
        << refused.err;
    EXPECT_EQ(refused.out, "");
}

// A table with a header is read as the window's import reads it, whatever
// its name says: a headed .tsv, and a catalogue whose magnitude column is
// named as catalogues name it, run as the example's lines typed in.
TEST(CliFiles, HeadedTablesRunAsTheWindowImportsThem) {
    const auto typed = RunTool(With(kTexts, {kExample}));
    ASSERT_EQ(typed.status, 0) << typed.err;
    std::ifstream in(kExample);
    // The catalogue puts the value last, after a depth column of 10 plus the row number, under the
    // header ML (балл).
    std::string headed = "дата\tзначение\n", catalogue = "№;Дата;Глубина, км;ML (балл)\n";
    int row = 0;
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        headed += line + "\n";
        // ++row makes the first catalogue row number 1 and its depth 11.
        catalogue += std::to_string(++row) + ";" + line.substr(0, tab) + ";" +
                     std::to_string(10 + row) + ";" + line.substr(tab + 1) + "\n";
    }
    const struct {
        const char* name;
        std::string text;
    } cases[] = {{"headed.tsv", headed}, {"catalogue.txt", catalogue}};
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the case's name to every failure reported below it.
        SCOPED_TRACE(c.name);
        const auto read = RunTool(With(kTexts, {WriteTemp(c.name, c.text).string()}));
        EXPECT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read.out, typed.out);
    }
}

TEST(CliFiles, ATimeAloneRunsAlikeFromCsvAndTsv) {
    // The first row's date is a time of day alone: day 0, not a header.
    const std::string rows = "00:00:00\t1\n05.01.2000\t2\n09.03.2000\t3\n10.05.2001\t2\n";
    std::string csv = rows;
    // Only tabs become semicolons; the values hold no commas, so nothing else changes.
    for (char& c : csv) c = c == '\t' ? ';' : c;
    // The TSV is the reference: it must succeed, and the CSV must then print the same.
    const auto tsv = RunTool(With(kTexts, {WriteTemp("time.tsv", rows).string()}));
    const auto fromCsv = RunTool(With(kTexts, {WriteTemp("time.csv", csv).string()}));
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    EXPECT_EQ(fromCsv.status, 0) << fromCsv.err;
    EXPECT_EQ(fromCsv.out, tsv.out);
}

// The folder of test data files, reached from the examples folder.
const std::string kData = std::string(TORV_EXAMPLES_DIR) + "/../tests/files/data/";

/// The catalog's rows as typed in the window: "dd.mm.yyyy hh:mm:ss TAB v,vv".
std::string CatalogTyped() {
    // Each line of the expected file starts with yyyy-mm-dd, one separating character and
    // hh:mm:ss, then a tab and a value with a point. The fixed positions pick out day, month, year
    // and the eight-character time, so 2020-01-05 10:20:30 becomes 05.01.2020 10:20:30, and points
    // in the value become commas.
    std::ifstream in(kData + "catalog-expected.tsv");
    std::string typed;
    for (std::string line; std::getline(in, line);) {
        std::string value = line.substr(line.find('\t') + 1);
        for (char& c : value) c = c == '.' ? ',' : c;
        typed += line.substr(8, 2) + "." + line.substr(5, 2) + "." + line.substr(0, 4) + " " +
                 line.substr(11, 8) + "\t" + value + "\n";
    }
    return typed;
}

TEST(CliFiles, TheCatalogRunsAsTypedFromEveryFormatWithNoOption) {
    const std::vector<std::string> texts = {"--end-date", "31.12.2020", "--threshold", "0"};
    // The typed rows are piped in as TSV; the end date 31.12.2020 and threshold 0 apply to every
    // file.
    const Outcome typed = RunTool(With(texts, {"--input-format", "tsv", "-"}), CatalogTyped());
    ASSERT_EQ(typed.status, 0) << typed.err;
    // A CSV, a workbook and an ODS spreadsheet of the same catalog, read without --input-format,
    // must print the same output and write nothing to standard error.
    for (const char* file : {"catalog-1251.csv", "catalog.xlsx", "catalog.ods"}) {
        SCOPED_TRACE(file);
        const Outcome read = RunTool(With(texts, {kData + file}));
        EXPECT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read.out, typed.out);
        EXPECT_EQ(read.err, "");
    }
}

/// Rows of the shipped example, each as `line(date, value)` writes it.
std::string ExampleRows(
    const std::function<std::string(const std::string&, const std::string&)>& line) {
    std::ifstream in(kExample);
    std::string rows;
    for (std::string text; std::getline(in, text);) {
        const auto tab = text.find('\t');
        rows += line(text.substr(0, tab), text.substr(tab + 1));
    }
    return rows;
}

TEST(CliFiles, ColumnsGivenByNumberOrHeader) {
    const auto typed = RunTool(With(kTexts, {kExample}));
    ASSERT_EQ(typed.status, 0) << typed.err;
    // The example's values in the third of three columns of numbers.
    const std::string csv =
        "Дата;A;B\n" + ExampleRows([](const std::string& d, const std::string& v) {
            return d + ";7;" + v + "\n";
        });
    const fs::path file = WriteTemp("columns.csv", csv);
    // Each call puts the file after the extra options and runs with kTexts.
    const auto run = [&](std::vector<std::string> more) {
        more.push_back(file.string());
        return RunTool(With(kTexts, more));
    };
    const Outcome unclear = run({});
    EXPECT_EQ(unclear.status, 2);
    EXPECT_EQ(unclear.err,
              "torv-cli: Таблица не импортирована: числа есть в столбцах «A» и «B», и по их "
              "заголовкам не видно, какой из них — значения событий.\nУкажите столбец значений: "
              "--value-column НОМЕР или --value-column ЗАГОЛОВОК; столбцы таблицы: 1 «Дата», 2 "
              "«A», 3 «B»\n");
    EXPECT_EQ(unclear.out, "");
    // The column is found by number or by header, and the header b matches B regardless of case.
    for (const char* column : {"3", "b"}) {
        const Outcome given = run({"--value-column", column});
        EXPECT_EQ(given.status, 0) << given.err;
        EXPECT_EQ(given.out, typed.out);
    }
    // Naming a column beyond the table's three is refused with status 2, and the message lists the
    // columns.
    const Outcome missing = run({"--value-column", "7"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err,
              "torv-cli: Таблица не импортирована: --value-column: столбца 7 в таблице нет; "
              "столбцы таблицы: 1 «Дата», 2 «A», 3 «B»\n");

    // The date and the time of day in columns of their own, named
    // nothing the guess knows.
    const std::string split =
        "x;y;z\n" + ExampleRows([](const std::string& d, const std::string& v) {
            return d + ";13:30;" + v + "\n";
        });
    const std::string joinedRows = ExampleRows(
        [](const std::string& d, const std::string& v) { return d + " 13:30\t" + v + "\n"; });
    // Columns are named by header (x) or by number (2, 3) in one call; the date and time are
    // joined as date then time, matching the typed rows that carry 13:30.
    const Outcome joined =
        RunTool(With(kTexts, {"--date-column", "x", "--time-column", "2", "--value-column", "3",
                              WriteTemp("split.csv", split).string()}));
    const Outcome joinedTyped = RunTool(With(kTexts, {"--input-format", "tsv", "-"}), joinedRows);
    ASSERT_EQ(joinedTyped.status, 0) << joinedTyped.err;
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(joined.out, joinedTyped.out);

    // Asking for a sheet the workbook lacks is refused, and the message lists its sheets in their
    // order.
    const Outcome noSheet = RunTool(With(kTexts, {"--sheet", "Нет", kData + "two-sheets.xlsx"}));
    EXPECT_EQ(noSheet.status, 2);
    EXPECT_EQ(noSheet.err,
              "torv-cli: Таблица не импортирована: в книге нет листа «Нет»; листы книги: "
              "«Примечания», «Данные»\n");
}

FormTexts ExampleSession() {
    FormTexts s;
    s.count = "12";
    s.confirmedCount = 12;
    s.endDate = "31.12.2025";
    s.threshold = "5";
    std::ifstream in(kExample);
    // Rows are numbered from 1 in the order of the example file.
    int32_t row = 0;
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        s.rows.push_back({++row, line.substr(0, tab), line.substr(tab + 1)});
    }
    return s;
}

TEST(CliFiles, ASessionRunsAsSavedEachFlagOverridingOneText) {
    const auto typed = RunTool(With(kTexts, {kExample}));
    ASSERT_EQ(typed.status, 0) << typed.err;
    const fs::path session = WriteTemp("s.torv", files::SessionToJson(ExampleSession()));
    // A session alone, with no texts on the command line, runs with its saved end date and
    // threshold.
    const auto saved = RunTool({"--session", session.string()});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, typed.out);

    // The count the table was confirmed with is what a run reads, not the
    // field's text; --count overrides both.
    FormTexts edited = ExampleSession();
    // Only the field's text changes; confirmedCount stays at 12, so the output matches the
    // unedited session.
    edited.count = "3";
    const fs::path editedFile = WriteTemp("edited.torv", files::SessionToJson(edited));
    EXPECT_EQ(RunTool({"--session", editedFile.string()}).out, typed.out);
    // --count 6 on a session must match --count 6 on the example file.
    const auto counted = RunTool({"--session", session.string(), "--count", "6"});
    EXPECT_EQ(counted.out, RunTool(With(kTexts, {"--count", "6", kExample})).out);

    // Other settings: the session's texts are rewritten into them.
    const std::vector<std::string> american = {"--short-date-format", "M/d/yyyy",
                                               "--decimal-separator", "."};
    // The session's dd.MM.yyyy and decimal-comma texts are rewritten into M/d/yyyy and point
    // before the run, so the output matches the CSV run given those formats directly.
    const auto rewritten = RunTool(With({"--session", session.string()}, american));
    ASSERT_EQ(rewritten.status, 0) << rewritten.err;
    std::string expected = typed.out;
    const auto inUs = RunTool(With(With(american, {"--end-date", "12/31/2025", "--threshold", "5"}),
                                   {"--input-format", "csv", "-"}),
                              ExampleAsCsv());
    ASSERT_EQ(inUs.status, 0) << inUs.err;
    EXPECT_EQ(rewritten.out, inUs.out);
    // At least one printed line is dated 12/12/2025 and carries a point in its number, so the new
    // formats reach the printed results.
    EXPECT_NE(rewritten.out.find("\n12/12/2025\t12.9741172275212\t"), std::string::npos)
        << rewritten.out;

    // A flag overrides only its own text: the end date changes, and the threshold of 5 comes from
    // the session.
    const auto later = RunTool({"--session", session.string(), "--end-date", "31.12.2026"});
    EXPECT_EQ(later.out, RunTool({"--end-date", "31.12.2026", "--threshold", "5", kExample}).out);
}

TEST(CliFiles, SessionAndExportErrors) {
    // A session file cut off inside its JSON.
    const fs::path damaged = WriteTemp("damaged.torv", "{\"format\": \"torv-session\", \"vers");
    const fs::path session = WriteTemp("ok.torv", files::SessionToJson(ExampleSession()));
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--session", damaged.string()}, "Файл сеанса поврежден"},
        {{"--session", "/nonexistent/s.torv"},
         "Не удалось прочитать файл «s.torv»: нет такого файла или папки"},
        {{"--session", session.string(), kExample}, "--session и ФАЙЛ не задаются вместе"},
        {With(kTexts, {"--export", "out.ods", kExample}), "оканчиваться на .csv, .xlsx или .ics"},
        {With(kTexts, {"--export", "/nonexistent/out.csv", kExample}),
         "Не удалось записать файл «out.csv»"},
        {With(kTexts, {"--input-format", "xls", kExample}), "--input-format"},
    };
    // Each bad call is refused with status 2, its error holds the expected fragment, and nothing
    // goes to standard output.
    for (const auto& c : cases) {
        const auto r = RunTool(c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// Every output with the run's parameters names the rows' source alike:
// the file's name, the session's, or standard input.
TEST(CliFiles, OutputsNameTheirSource) {
    std::ifstream in(kExample);
    // The example file is read whole to feed the standard-input case.
    const std::string rows((std::istreambuf_iterator<char>(in)), {});
    const fs::path session = WriteTemp("source.torv", files::SessionToJson(ExampleSession()));
    const fs::path calendar = fs::path(::testing::TempDir()) / "source.ics";
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string source;
    } cases[] = {
        {With(kTexts, {kExample}), "", "events.tsv"},
        {With(kTexts, {"-"}), rows, "стандартный ввод"},
        {{"--session", session.string()}, "", session.filename().string()},
    };
    for (const auto& c : cases) {
        // The calendar from the previous case is removed, so each check reads a file its own case
        // wrote.
        fs::remove(calendar);
        const auto r = RunTool(With(c.args, {"--export", calendar.string()}), c.input);
        ASSERT_EQ(r.status, 0) << r.err;
        // Long lines of a calendar go on in lines that start with a blank.
        std::string written = ReadText(calendar);
        // Lines continued with CRLF and a blank are joined back before searching, so a source name
        // split across lines is still found.
        for (std::size_t at; (at = written.find("\r\n ")) != std::string::npos;)
            written.erase(at, 3);
        // Each case names its source as the example's file name, standard input or the session
        // file's name, and no case may say the rows were typed in the window.
        EXPECT_NE(written.find("Источник: " + c.source), std::string::npos) << c.source;
        EXPECT_EQ(written.find("введено в окне"), std::string::npos) << c.source;
    }
}

TEST(CliFiles, ExportBesidesTheNormalOutput) {
    const auto plain = RunTool(With(kTexts, {kExample}));
    for (const char* name : {"results.csv", "results.xlsx"}) {
        const fs::path path = fs::path(::testing::TempDir()) / name;
        // Removed first, so a file left by an earlier run cannot satisfy the checks.
        fs::remove(path);
        const auto r = RunTool(With(kTexts, {"--export", path.string(), kExample}));
        EXPECT_EQ(r.status, 0) << r.err;
        // Exporting must not change what is printed.
        EXPECT_EQ(r.out, plain.out);
        const std::string written = ReadText(path);
        // A CSV must start with the three fixed bytes given, and an xlsx workbook, a zip archive,
        // must start with PK.
        EXPECT_EQ(written.rfind(fs::path(name).extension() == ".csv" ? "\xEF\xBB\xBF" : "PK", 0),
                  0u);
        if (fs::path(name).extension() == ".csv") {
            // One line per result row, header included.
            std::size_t lines = 0;
            // Counting newlines in the file and in the output: the CSV must have one line for each
            // line printed.
            for (const char c : written) lines += c == '\n';
            std::size_t resultLines = 0;
            for (const char c : plain.out) resultLines += c == '\n';
            EXPECT_EQ(lines, resultLines);
        }
        fs::remove(path);
    }
    // A failed run writes nothing.
    const fs::path none = fs::path(::testing::TempDir()) / "none.csv";
    fs::remove(none);
    // An end date of x cannot be read, so the run fails with status 1 and no export file may be
    // left.
    EXPECT_EQ(RunTool({"--end-date", "x", "--threshold", "5", "--export", none.string(), kExample})
                  .status,
              1);
    EXPECT_FALSE(fs::exists(none));
}

#ifndef _WIN32
// An export into a shared sticky folder: another user's link there reaches
// none of the administrator's files, and another user's file there is
// replaced as that user's.
TEST(CliFiles, AnExportInASharedFolderKeepsToItsOwnFiles) {
    const auto other = torv::testing::FindOtherUser();
    // The test is skipped when there is no second user to act as.
    if (!other) GTEST_SKIP() << "needs root to act as a second user";
    const fs::path root = fs::path(::testing::TempDir()) / "torv_cli_shared";
    fs::remove_all(root);
    fs::create_directories(root);
    ::chmod(root.c_str(), 0755);
    const fs::path shared = root / "x";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    const fs::path secret = root / "secret";
    std::ofstream(secret) << "secret";
    ::chmod(secret.c_str(), 0600);
    const fs::path target = shared / "forecast.csv";
    // The other user places a symbolic link in the shared folder at the export's path, pointing to
    // the secret file.
    ASSERT_EQ(torv::testing::AsOtherUser(
                  *other, [&] { return ::symlink(secret.c_str(), target.c_str()) == 0 ? 0 : 1; }),
              0);

    // The export refuses the link with status 2, and the secret keeps its text.
    const auto refused = RunTool(With(kTexts, {"--export", target.string(), kExample}));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("«forecast.csv»: ссылка принадлежит другому пользователю"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadText(secret), "secret");

    // Next, the other user creates an ordinary file at the path, opened with O_EXCL so that it is
    // a new file.
    fs::remove(target);
    ASSERT_EQ(torv::testing::AsOtherUser(
                  *other,
                  [&] {
                      const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                      return fd >= 0 && ::write(fd, "theirs", 6) == 6 && ::close(fd) == 0 ? 0 : 1;
                  }),
              0);
    // The export succeeds, and the file afterwards still belongs to the other user and group and
    // starts with the CSV's leading bytes.
    const auto replaced = RunTool(With(kTexts, {"--export", target.string(), kExample}));
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, other->uid);
    EXPECT_EQ(info.st_gid, other->gid);
    EXPECT_EQ(ReadText(target).rfind("\xEF\xBB\xBF", 0), 0u);
    // The folder tree is removed at the end; if an assertion above stops the test first,
    // remove_all at the start of the next run clears it.
    fs::remove_all(root);
}
#endif

}  // namespace
}  // namespace torv::cli
