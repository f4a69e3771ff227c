// The checked-in outputs of torv-cli for the shipped examples: a run must
// reproduce them byte for byte. They change only when a forecast changes on
// purpose, in the same commit, whose message says why.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli.h"
#include "cli_test_support.h"
#include "support/command_output.h"

namespace torv::cli {
namespace {

using testing::ReadText;

struct Golden {
    const char* name;
    const char* input;
    std::vector<std::string> args;
};

// The README's example, and one with times of day and rows before day 0.
const Golden kGolden[] = {
    {"events", "events.tsv", {"--end-date", "31.12.2025", "--threshold", "5"}},
    {"shifts", "shifts.tsv", {"--end-date", "31.12.2004 12:00", "--threshold", "2"}},
};

const std::vector<std::string> kSettings = {"--short-date-format", "dd.MM.yyyy",
                                            "--decimal-separator", ","};

std::string GoldenPath(const Golden& g, const char* format) {
    return std::string(TORV_SOURCE_DIR) + "/tests/golden/" + g.name + "." + format;
}

TEST(Golden, RunsReproduceTheCheckedInOutputs) {
    for (const Golden& g : kGolden) {
        for (const char* format : {"tsv", "json"}) {
            SCOPED_TRACE(std::string(g.name) + "." + format);
            std::vector<std::string> args = kSettings;
            args.insert(args.end(), g.args.begin(), g.args.end());
            args.insert(args.end(),
                        {"--format", format, std::string(TORV_EXAMPLES_DIR) + "/" + g.input});
            const std::string expected = ReadText(GoldenPath(g, format));
            ASSERT_FALSE(expected.empty());
            // Thread counts, and the sine/cosine pairs the levels share: all of
            // them, none, or those of the first 4 rows (1 MiB).
            const std::pair<const char*, const char*> variants[] = {
                {"1", "512"}, {"2", "512"}, {"3", "512"}, {"1", "0"}, {"3", "1"}};
            for (const auto& [threads, angleMemory] : variants) {
                std::vector<std::string> withThreads = args;
                withThreads.insert(withThreads.end(),
                                   {"--threads", threads, "--angle-memory", angleMemory});
                std::istringstream in;
                std::ostringstream out, err;
                ASSERT_EQ(
                    RunCli(withThreads, in, out, err, RegionalSettings{}, CivilDate{2024, 6, 15}),
                    0)
                    << err.str();
                EXPECT_EQ(out.str(), expected)
                    << threads << " threads, " << angleMemory << " MiB of pairs";
            }
            // After a run with another threshold on the same rows, whose levels
            // the second run replays: its part of the output is the file.
            std::vector<std::string> replayed = args;
            const auto threshold = std::find(replayed.begin(), replayed.end(), "--threshold");
            ASSERT_NE(threshold, replayed.end());
            *threshold = "--thresholds";
            *(threshold + 1) = "-3 " + *(threshold + 1);
            {
                std::istringstream in;
                std::ostringstream out, err;
                ASSERT_EQ(
                    RunCli(replayed, in, out, err, RegionalSettings{}, CivilDate{2024, 6, 15}), 0)
                    << err.str();
                const std::string both = out.str();
                const std::string tail =
                    std::string(format) == "json"
                        ? expected.substr(0, expected.size() - 1) + "\n]\n"
                        : "Порог защиты от помех: " + g.args[3] + "\n" + expected;
                ASSERT_GE(both.size(), tail.size());
                EXPECT_EQ(both.substr(both.size() - tail.size()), tail) << "replayed levels";
            }
            // The program itself, with the settings of its environment overridden.
#ifdef _WIN32
            // cmd.exe: the whole line quoted once more, each argument in
            // double quotes.
            std::string command = std::string("\"\"") + TORV_CLI_PATH + "\"";
            for (const std::string& a : args) command += " \"" + a + "\"";
            command += "\"";
#else
            std::string command = std::string("LC_ALL=C ") + TORV_CLI_PATH;
            for (const std::string& a : args) command += " '" + a + "'";
#endif
            int status = 0;
            const std::string printed = torv::testing::CommandOutput(command, status);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(printed, expected);
        }
    }
}

// The README shows the example's command and quotes its checked-in output.
TEST(Golden, TheReadmeQuotesTheExample) {
    const std::string readme = ReadText(std::string(TORV_SOURCE_DIR) + "/README.md");
    std::string quoted;
    std::istringstream lines(ReadText(GoldenPath(kGolden[0], "tsv")));
    for (std::string line; std::getline(lines, line);) quoted += "    " + line + "\n";
    EXPECT_NE(readme.find(quoted), std::string::npos) << "README lacks:\n" << quoted;
}

}  // namespace
}  // namespace torv::cli
