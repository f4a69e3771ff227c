/*
 * Runs torv-cli through RunTool, and in a few tests through a shell or popen on the built program,
 * then checks its standard output, standard error and exit status. Status 0 is a finished run, 1 a
 * run error from a conversion or the calculation, and 2 a usage or input-file problem; every
 * message checked begins with "torv-cli: ". Many tests compare two runs that must agree: file
 * against standard input, LF against CRLF, a repeated option against a single one, merged rows
 * against rows joined by hand. Most runs read the shipped events.tsv example.
 */
#include "cli.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "support/command_output.h"

namespace torv::cli {
namespace {

using testing::RunTool;
using testing::WriteTemp;

// getline drops each newline and adds no empty last element, so a header and one row give exactly
// 2 lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const std::string kExample = std::string(TORV_EXAMPLES_DIR) + "/events.tsv";

TEST(Cli, ExampleGivesOneRowPerEvent) {
    const auto r = RunTool({"--end-date", "31.12.2026", "--threshold", "0", kExample});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = Lines(r.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Прогноз даты\tПрогноз величины события\tОстаток от разложения в Торв ряд (около 0 - "
              "событие прошло проверку)");
    const auto json =
        RunTool({"--end-date", "31.12.2026", "--threshold", "0", "--format", "json", kExample});
    ASSERT_EQ(json.status, 0);
    // The JSON output is matched as text, through the exact spacing of its keys.
    EXPECT_NE(json.out.find("\"peakCounts\": ["), std::string::npos);
    // The TSV lists as many rows as the JSON lists events, dates in order.
    std::size_t events = 0;
    // Each match moves pos one past its start, so every "day" key is counted once.
    for (std::size_t pos = 0; (pos = json.out.find("\"day\": ", pos)) != std::string::npos; ++pos)
        ++events;
    // The TSV shows a header and at least one row, an empty one when there are no events; hence
    // the max with 1.
    EXPECT_EQ(lines.size() - 1, std::max<std::size_t>(events, 1));
    EXPECT_GT(events, 0u);
    EXPECT_NE(json.out.find("\"encodedDate\": \"44573\""), std::string::npos);  // 12.01.2022
}

// A run without events says why on standard error, and still succeeds with
// its header and empty row, as the window's result table shows them.
TEST(Cli, AnEmptyResultIsExplained) {
    // Threshold 50 finds nothing, yet the run succeeds with a header and an empty row, and the
    // reason goes only to standard error.
    const auto none = RunTool({"--end-date", "31.12.2025", "--threshold", "50", kExample});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(Lines(none.out).size(), 2u);
    EXPECT_TRUE(
        none.err.starts_with("torv-cli: Нет событий выше порога 50: наибольший максимум прогноза "))
        << none.err;
    EXPECT_TRUE(none.err.ends_with("). Уменьшите порог или откройте «События при пороге».\n"))
        << none.err;
    // An end date before the last event is told as a plain message, with status 0.
    const auto early = RunTool({"--end-date", "01.01.2024", "--threshold", "5", kExample});
    ASSERT_EQ(early.status, 0) << early.err;
    EXPECT_EQ(early.err,
              "torv-cli: Дата окончания прогноза не позже последнего события (25.10.2024): "
              "прогнозировать нечего.\n");
    // Each threshold of --thresholds that finds nothing is told.
    const auto each = RunTool({"--end-date", "31.12.2025", "--thresholds", "5 50 60", kExample});
    ASSERT_EQ(each.status, 0) << each.err;
    EXPECT_EQ(Lines(each.err).size(), 2u) << each.err;
}

TEST(Cli, StandardInputAndFileGiveTheSameRun) {
    // The example is read whole, so that it can be fed through standard input against the same
    // file named on the command line.
    std::ifstream file(kExample);
    std::stringstream content;
    content << file.rdbuf();
    const auto fromFile = RunTool({"--end-date", "01.01.2026", "--threshold", "1", kExample});
    const auto fromStdin =
        RunTool({"--end-date", "01.01.2026", "--threshold", "1", "-"}, content.str());
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromFile.out, fromStdin.out);
}

// Every message starts with the program's name; a text that did not convert
// is followed by what the regional settings expect of it.
TEST(Cli, RunErrorsPrintTheErrorBoxText) {
    // Each case holds the arguments, the input rows, the expected first error line and the
    // optional hint line.
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string err;
        /// What the settings expect, on a second line; empty for errors
        /// that are no conversion.
        std::string hint;
    };
    // The cases cover the following: an unreadable date, --count 3 with only one row (an empty
    // date text), an integer with a trailing space, a row without a value, a dot decimal with the
    // CR already stripped, a third column kept in the value, an unparseable date text, an
    // out-of-range literal, an overflowing value, a count above 20000, and all-zero values.
    const Case cases[] = {
        {{"--end-date", "x", "--threshold", "0"},
         "01.01.2020\t1\n",
         "'x' is not a valid date and time.\n",
         "десятичный разделитель: «,»; формат даты: дд.ММ.гггг, время: Ч:мм:сс\n"},
        {{"--end-date", "01.01.2021", "--threshold", "0", "--count", "3"},
         "01.01.2020\t1\n",
         "'' is not a valid date and time.\n",
         "десятичный разделитель: «,»; формат даты: дд.ММ.гггг, время: Ч:мм:сс\n"},
        {{"--end-date", "01.01.2021", "--threshold", "0", "--count", "2 "},
         "01.01.2020\t1\n",
         "'2 ' is not a valid integer value.\n",
         "количество вводных данных — целое число, например 12\n"},
        {{"--end-date", "01.01.2021", "--threshold", "0"},
         "01.01.2020\n",
         "'' is not a valid floating point value.\n",
         "десятичный разделитель: «,»; формат даты: дд.ММ.гггг\n"},
        {{"--end-date", "01.01.2021", "--threshold", "0"},
         "01.01.2020\t1.5\r\n",
         "'1.5' is not a valid floating point value.\n",
         "десятичный разделитель: «,»; формат даты: дд.ММ.гггг\n"},
        {{"--end-date", "01.01.2021", "--threshold", "0"},
         "01.01.2020\t1\textra\n",
         "'1\textra' is not a valid floating point value.\n",
         "десятичный разделитель: «,»; формат даты: дд.ММ.гггг\n"},
        {{"--end-date", "01.01.2021", "--threshold", "0"},
         "\xff\xfe\x01\t1\n",
         "'\xff\xfe\x01' is not a valid date and time.\n",
         "десятичный разделитель: «,»; формат даты: дд.ММ.гггг, время: Ч:мм:сс\n"},
        {{"--end-date", "01.01.2021", "--threshold", "1E4933"},
         "01.01.2020\t1\n",
         "'1E4933' is not a valid floating point value.\n",
         "десятичный разделитель: «,»; формат даты: дд.ММ.гггг\n"},
        {{"--end-date", "01.01.2021", "--threshold", "0"},
         "01.01.2020\t-1,8E308\n",
         "Floating point overflow.\n",
         ""},
        {{"--end-date", "01.01.2021", "--threshold", "0", "--count", "20001"},
         "01.01.2020\t1\n",
         "Количество вводных данных 20001 больше допустимого: расчет возможен не более чем для "
         "20000 вводных данных.\n",
         ""},
        // All values zero: no peaks, the first window day fails.
        {{"--end-date", "01.01.2021", "--threshold", "0"},
         "01.01.2020\t0\n02.01.2020\t0\n",
         "Invalid floating point operation.\n",
         ""},
    };
    for (const auto& c : cases) {
        const auto r = RunTool(c.args, c.input);
        EXPECT_EQ(r.status, 1) << c.err;
        // When there is a hint, it is a second line with its own "torv-cli: " prefix; otherwise
        // standard error holds the one message.
        EXPECT_EQ(r.err, "torv-cli: " + c.err + (c.hint.empty() ? "" : "torv-cli: " + c.hint));
        EXPECT_EQ(r.out, "");
    }
}

TEST(Cli, UsageErrors) {
    // The cases are: no end date, no threshold, a threshold without a value, an unknown format, a
    // two-character separator, a missing file, two input files, and a negative or non-numeric
    // angle memory.
    const std::vector<std::vector<std::string>> cases = {
        {"--threshold", "0"},
        {"--end-date", "01.01.2021"},
        {"--end-date", "01.01.2021", "--threshold"},
        {"--end-date", "01.01.2021", "--threshold", "0", "--format", "xml"},
        {"--end-date", "01.01.2021", "--threshold", "0", "--date-separator", "ab"},
        {"--end-date", "01.01.2021", "--threshold", "0", "/nonexistent/file.tsv"},
        {"--end-date", "01.01.2021", "--threshold", "0", "a", "b"},
        {"--end-date", "01.01.2021", "--threshold", "0", "--angle-memory", "-1"},
        {"--end-date", "01.01.2021", "--threshold", "0", "--angle-memory", "lots"},
    };
    for (const auto& args : cases) {
        const auto r = RunTool(args);
        // args.back() names the case in a failure message.
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.err.find("torv-cli: "), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

// An unknown option is named alone, with the known one it is likely a typo
// of; an argument too many is named as such.
TEST(Cli, UnknownOptionsSuggestTheNearestKnownOne) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--end-date", "01.01.2021", "--treshold", "5", "catalog.csv"},
         "torv-cli: неизвестный параметр --treshold; может быть, --threshold?\n"},
        {{"--end-date", "01.01.2021", "--threshold", "0", "--end-dat=01.01.2021"},
         "torv-cli: неизвестный параметр --end-dat; может быть, --end-date?\n"},
        {{"--end-date", "01.01.2021", "--threshold", "0", "--bogus"},
         "torv-cli: неизвестный параметр --bogus\n"},
        {{"--end-date", "01.01.2021", "--threshold", "0", "a", "b"},
         "torv-cli: лишний аргумент: b (файл строк задается один)\n"},
    };
    for (const auto& c : cases) {
        const auto r = RunTool(c.args);
        EXPECT_EQ(r.status, 2);
        // Only the first line of standard error is compared, whatever follows it. The --end-dat=…
        // case shows that only the name before '=' is reported.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.message);
    }
}

// --merge-same-day joins a table's events of one day as the import dialog
// does: the run equals one on the joined rows written out by hand.
TEST(Cli, MergeSameDayJoinsTheEventsOfOneDay) {
    // 05.03.2019 has two rows (10:00 and 23:00) and 02.04.2019 has two rows; the other days have
    // one each.
    const auto table = WriteTemp("same_day.csv",
                                 "Дата;Значение\n05.03.2019 10:00;1,5\n05.03.2019 23:00;3\n"
                                 "06.03.2019;2\n20.03.2019;4\n02.04.2019;1\n02.04.2019;5\n");
    const struct {
        const char* how;
        const char* joined;
    } cases[] = {
        {"max", "05.03.2019 10:00;3\n06.03.2019;2\n20.03.2019;4\n02.04.2019;5\n"},
        {"sum", "05.03.2019 10:00;4,5\n06.03.2019;2\n20.03.2019;4\n02.04.2019;6\n"},
        {"first", "05.03.2019 10:00;1,5\n06.03.2019;2\n20.03.2019;4\n02.04.2019;1\n"},
    };
    const std::vector<std::string> run = {"--end-date", "31.12.2019", "--threshold",
                                          "0",          "--format",   "json"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Each mode writes its own joined file, so the cases do not overwrite one another.
        const auto joined = WriteTemp(std::string("joined_") + c.how + ".csv",
                                      std::string("Дата;Значение\n") + c.joined);
        auto args = run;
        args.insert(args.end(), {"--merge-same-day", c.how, table.string()});
        const auto merged = RunTool(args);
        ASSERT_EQ(merged.status, 0) << merged.err;
        EXPECT_EQ(merged.err, "");  // no warning of same-day rows is left
        auto byHand = run;
        byHand.push_back(joined.string());
        EXPECT_EQ(merged.out, RunTool(byHand).out);
    }
    // Kept, the same-day rows are told, with the way to join them.
    auto kept = run;
    kept.push_back(table.string());
    const auto r = RunTool(kept);
    EXPECT_NE(r.err.find("--merge-same-day sum, max или first"), std::string::npos) << r.err;
    // Lines read as they are cannot be joined.
    auto lines = run;
    // --input-format tsv reads rows as they are, so --merge-same-day with it is a usage error.
    lines.insert(lines.end(), {"--merge-same-day", "max", "--input-format", "tsv", kExample});
    EXPECT_EQ(RunTool(lines).status, 2);
}

// The help is made from the option table; its text is checked in, so that
// a change of it is a change on purpose.
TEST(Cli, HelpPrintsTheUsage) {
    const auto r = RunTool({"--help"});
    EXPECT_EQ(r.status, 0);
    // The help must match the golden file byte for byte.
    EXPECT_EQ(r.out, testing::ReadText(TORV_SOURCE_DIR "/tests/golden/help.txt"));
    EXPECT_EQ(r.out.rfind("Использование: torv-cli --end-date ДАТА --threshold ПОРОГ", 0), 0u);
    // Russian throughout, and the text ends its last line.
    EXPECT_EQ(r.out.find("Options"), std::string::npos);
    EXPECT_NE(r.out.find("Параметры:"), std::string::npos);
    EXPECT_EQ(r.out.back(), '\n');
    const auto version = RunTool({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version line is the program name, then TORV_VERSION, then a newline.
    EXPECT_EQ(version.out, "torv-cli " TORV_VERSION "\n");
}

// As command lines have it, an option given twice takes its last value.
TEST(Cli, TheLastOfARepeatedOptionCounts) {
    const std::string input = "01.01.2022\t14\n03.04.2022\t22,5\n19.06.2022\t9\n";
    const auto once = RunTool({"--end-date", "31.12.2025", "--threshold", "0"}, input);
    // The later value of --threshold (0) and of --end-date (31.12.2025) replaces the earlier one,
    // so both runs must print the same output.
    const auto twice = RunTool({"--end-date", "31.12.2024", "--threshold", "7", "--threshold", "0",
                                "--end-date", "31.12.2025"},
                               input);
    ASSERT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(twice.status, 0) << twice.err;
    EXPECT_EQ(twice.out, once.out);
}

TEST(Cli, RegionalFlagsOverrideTheLocale) {
    // Read with M/d/yy, "1/12/22" is 12 January 2022. That is the same day as encodedDate 44573 in
    // the example test, which shows the flags replacing the default dd.MM.yyyy.
    const std::string input = "1/12/22\t14.5\n4/3/22\t22\n6/19/22\t9\n9/28/22\t17\n12/15/22\t31\n";
    const auto r = RunTool({"--short-date-format", "M/d/yy", "--decimal-separator", ".",
                            "--end-date", "6/1/23", "--threshold", "0", "--format", "json"},
                           input);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"encodedDate\": \"44573\""), std::string::npos);
}

TEST(Cli, BadFilesGiveAClearMessageAndStatus2) {
    // A million rows exceeds the 20000-row limit, so this file is refused before any calculation.
    std::string million;
    for (int i = 0; i < 1000000; ++i) million += "01.01.2020\t1\n";
    // The binary case passes an explicit length so that the string keeps its nul bytes. The
    // directory case has no fixed message, so only the prefix and the status are checked for it.
    const struct {
        const char* name;
        std::string path;
        const char* message;
    } cases[] = {
        {"not text", WriteTemp("binary", std::string("01.01.2020\t1\n\0\x01\x02", 15)).string(),
         "torv-cli: входные данные не текст: в них есть нулевые байты\n"},
        {"empty", WriteTemp("empty", "").string(),
         "torv-cli: во входных данных нет ни одной строки\n"},
        {"million lines", WriteTemp("million", million).string(),
         "torv-cli: во входных данных 1000000 строк, а расчет читает не больше 20000 строк "
         "вводных данных\n"},
        {"missing", "/nonexistent/rows.tsv",
         "torv-cli: Не удалось прочитать файл «rows.tsv»: нет такого файла или папки\n"},
#ifndef _WIN32
        {"endless", "/dev/zero", "torv-cli: Файл «zero» слишком велик: читаются файлы до 256 МБ\n"},
#endif
        {"directory", ::testing::TempDir(), nullptr},
    };
    for (const auto& c : cases) {
        const auto r = RunTool({"--end-date", "01.01.2021", "--threshold", "0", c.path});
        EXPECT_EQ(r.status, 2) << c.name;
        if (c.message) {
            EXPECT_EQ(r.err, c.message) << c.name;
        }
        EXPECT_NE(r.err.find("torv-cli: "), std::string::npos) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
    }
    // A count reads only the rows it names, whatever follows.
    const auto counted =
        RunTool({"--end-date", "01.01.2021", "--threshold", "0", "--count", "0", cases[2].path});
    EXPECT_EQ(counted.status, 1);
}

// An endless input ends with a message and status 2, also where memory runs
// out before the size limit: never with an abort, never with a run on what
// arrived.
TEST(Cli, EndlessInputUnderAMemoryLimitEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#elif defined(_WIN32)
    GTEST_SKIP() << "a POSIX shell's limits and /dev/zero";
#else
    // An empty prefix runs without a limit; "ulimit -v" caps the shell's virtual memory for the
    // second pass.
    for (const char* limit : {"", "ulimit -v 700000; "}) {
        // The input is either /dev/zero named as a file or "-" reading the standard input
        // redirected from it.
        for (const char* source : {"/dev/zero", "-"}) {
            SCOPED_TRACE(std::string(limit) + source);
            const std::string command = std::string(limit) + TORV_CLI_PATH +
                                        " --end-date 01.01.2021 --threshold 0 " + source +
                                        " < /dev/zero 2>&1; echo \"status=$?\"";
            int status = 0;
            const std::string printed = torv::testing::CommandOutput(command, status);
            EXPECT_EQ(printed.rfind("torv-cli: ", 0), 0u) << printed;
            EXPECT_NE(printed.find("\nstatus=2\n"), std::string::npos) << printed;
        }
    }
#endif
}

// Standard input redirected from a file has a size, refused before any read:
// a sparse file of 10 GB says so at once, as a file named on the command line.
TEST(Cli, InputsOfAKnownSizeAreRefusedByIt) {
#ifdef _WIN32
    GTEST_SKIP() << "a POSIX shell's redirection";
#else
    const std::filesystem::path sparse = WriteTemp("sparse.tsv", "");
    // 10 << 30 bytes is 10240 MB, the size both messages print. The file is sparse, so making it
    // does not write that much.
    std::filesystem::resize_file(sparse, std::uintmax_t{10} << 30);
    const std::string run = std::string(TORV_CLI_PATH) + " --end-date 01.01.2021 --threshold 0 ";
    const struct {
        std::string command;
        const char* printed;
    } cases[] = {
        {run + "< " + sparse.string(),
         "torv-cli: стандартный ввод — файл в 10240 МБ, а расчет читает входные данные до 256 "
         "МБ\n"},
        {run + sparse.string(),
         "torv-cli: Файл «torv_cli_sparse.tsv» слишком велик (10240 МБ): читаются файлы до 256 "
         "МБ\n"},
    };
    for (const auto& c : cases) {
        int status = 0;
        EXPECT_EQ(torv::testing::CommandOutput(c.command + " 2>&1", status), c.printed);
        // WEXITSTATUS takes the program's exit code out of the wait status that CommandOutput
        // fills in.
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
    // The sparse file is removed here, because WriteTemp leaves it behind.
    std::filesystem::remove(sparse);
#endif
}

// Rows of which several fall on one day are told on standard error, and
// the run goes on as without the warning.
TEST(Cli, SameDayRowsAreToldAndTheRunGoesOn) {
    const std::string rows = "01.03.2019\t1,6\n05.03.2019\t3\n05.03.2019\t2\n";
    const auto r = RunTool({"--end-date", "31.12.2019", "--threshold", "0"}, rows);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "torv-cli: предупреждение: Несколько событий приходятся на один день: 05.03.2019 (2 "
              "события). Расчет считает их отдельными наблюдениями одного дня, и прогноз может "
              "разойтись до огромных величин; лучше объединить события одного дня (сумма или "
              "наибольшее значение): --merge-same-day sum, max или first\n");
    // Despite the warning, the output still holds a forecast row dated 09.03.2019.
    EXPECT_NE(r.out.find("\n09.03.2019\t"), std::string::npos) << r.out;
    // Rows on different days produce no warning at all.
    const auto apart = RunTool({"--end-date", "31.12.2019", "--threshold", "0"},
                               "01.03.2019\t1,6\n05.03.2019\t3\n06.03.2019\t2\n");
    EXPECT_EQ(apart.err, "");
}

TEST(Cli, WindowsLineEndsReadAsLineEnds) {
    std::ifstream file(kExample);
    std::string lf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string crlf;
    // Every LF becomes CRLF, and nothing else in the file changes.
    for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const auto a = RunTool({"--end-date", "01.06.2025", "--threshold", "0", "-"}, lf);
    const auto b = RunTool({"--end-date", "01.06.2025", "--threshold", "0", "-"}, crlf);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
}

// The installed program, end to end.
TEST(Cli, ProgramRunsTheShippedExample) {
    // The flags spell out the settings that the hints in RunErrorsPrintTheErrorBoxText report, so
    // the program's output must equal RunTool's output without them.
    const std::string command = std::string(TORV_CLI_PATH) +
                                " --short-date-format dd.MM.yyyy --decimal-separator , "
                                "--end-date 31.12.2026 --threshold 0 " +
                                kExample;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // pclose returns the program's wait status, which is 0 only when it exits with status 0.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out, RunTool({"--end-date", "31.12.2026", "--threshold", "0", kExample}).out);
}

}  // namespace
}  // namespace torv::cli
