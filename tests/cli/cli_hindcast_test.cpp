// torv-cli --hindcast: the check on the history, as JSON and as a table.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "calc/text/text_conversions.h"
#include "cli_test_support.h"

namespace torv::cli {
namespace {

using testing::Outcome;
using testing::RunTool;

/// 60 events exactly 30 days apart from 10.01.2015, as TSV lines.
std::string Periodic() {
    std::string lines;
    for (int i = 0; i < 60; ++i) {
        lines += DateTimeToText(42014.0 + 30 * i, RegionalSettings{}) + "\t" +
                 (i % 2 ? "4,5" : "5") + "\n";
    }
    return lines;
}

const std::vector<std::string> kArgs = {"--end-date", "01.01.2020", "--threshold", "0",
                                        "--hindcast"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(CliHindcast, JsonHoldsEveryOriginThePooledScoreAndTheErrorDiagram) {
    const Outcome run = RunTool(With(kArgs, {"--format", "json", "-"}), Periodic());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json["origins"].size(), 10u);
    for (const auto& origin : json["origins"]) {
        for (const char* member :
             {"cutDate", "trainingRows", "periodEnd", "actual", "forecast", "hits", "misses",
              "falseAlarms", "alarmFraction", "probabilityGain"}) {
            EXPECT_TRUE(origin.contains(member)) << member;
        }
        EXPECT_EQ(origin["hits"].get<int>() + origin["misses"].get<int>(),
                  origin["actual"].get<int>());
    }
    // The first origin trains on the first half: 30 rows, cut at the 31st.
    EXPECT_EQ(json["origins"][0]["cutDate"], DateTimeToText(42014.0 + 30 * 30, RegionalSettings{}));
    EXPECT_EQ(json["origins"][0]["trainingRows"], 30);
    const auto& pooled = json["pooled"];
    EXPECT_LT(pooled["pValue"].get<double>(), 0.01);
    EXPECT_GT(pooled["probabilityGain"].get<double>(), 2.0);
    ASSERT_FALSE(json["errorDiagram"].empty());
    const double score = json["areaSkillScore"].get<double>();
    EXPECT_GT(score, 0.5);
    EXPECT_LE(score, 1.0);
}

TEST(CliHindcast, TableAndSentenceAndWhatItRefuses) {
    const Outcome run =
        RunTool(With(kArgs, {"--origins", "4", "--tolerance", "0", "-"}), Periodic());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    for (std::size_t at = 0, next; at < run.out.size(); at = next + 1) {
        next = run.out.find('\n', at);
        lines.push_back(run.out.substr(at, next - at));
    }
    ASSERT_EQ(lines.size(), 8u);  // header, 4 origins, the pooled row, a blank line, the sentence
    EXPECT_EQ(lines[0].rfind("Точка\tОтсечение\t", 0), 0u) << lines[0];
    EXPECT_EQ(lines[5].rfind("Всего\t", 0), 0u) << lines[5];
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7].rfind("Совпало ", 0), 0u) << lines[7];
    EXPECT_NE(lines[7].find("(±0 дней)"), std::string::npos) << lines[7];

    const Outcome withPlot = RunTool(With(kArgs, {"--plot", "x.png", "-"}), Periodic());
    EXPECT_EQ(withPlot.status, 2);
    const Outcome originsAlone = RunTool(
        {"--end-date", "01.01.2020", "--threshold", "0", "--origins", "3", "-"}, Periodic());
    EXPECT_EQ(originsAlone.status, 2);
    const Outcome tooShort =
        RunTool({"--end-date", "16.11.2019", "--threshold", "0", "--hindcast", "-"}, Periodic());
    EXPECT_EQ(tooShort.status, 1);
    EXPECT_NE(tooShort.err.find("Период проверки короче двух дней"), std::string::npos)
        << tooShort.err;
}

}  // namespace
}  // namespace torv::cli
