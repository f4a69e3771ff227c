// torv-cli --hindcast: the check on the history, as JSON and as a table.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "text/text_conversions.h"

namespace torv::cli {
namespace {

using testing::Outcome;
using testing::RunTool;

/// 60 events exactly 30 days apart from 10.01.2015, as TSV lines.
std::string Periodic() {
    std::string lines;
    for (int i = 0; i < 60; ++i) {
        // Row i falls on day 42014 + 30·i, so the last row (i = 59) is on day 43784. Values
        // alternate: 5 on even i and 4,5 on odd i, with the comma decimal separator that the
        // default RegionalSettings reads.
        lines += DateTimeToText(42014.0 + 30 * i, RegionalSettings{}) + "\t" +
                 (i % 2 ? "4,5" : "5") + "\n";
    }
    return lines;
}

// These arguments are shared by every hindcast run here, with threshold 0 and an end date after
// the last event. Callers append the format and the input, "-" meaning standard input.
const std::vector<std::string> kArgs = {"--end-date", "01.01.2020", "--threshold", "0",
                                        "--hindcast"};

// The date text is turned back into a number so that the periods of two origins can be ordered as
// days, not compared as strings.
double DateTextValue(const nlohmann::json& text) {
    return ParseDateText(text.get<std::string>(), RegionalSettings{}, CivilDate{2024, 6, 15});
}

// args is taken by value, so kArgs stays unchanged; more is appended in its own order.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(CliHindcast, JsonHoldsEveryOriginThePooledScoreAndTheErrorDiagram) {
    const Outcome run = RunTool(With(kArgs, {"--format", "json", "-"}), Periodic());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    // Without --origins, the hindcast gives ten origins.
    ASSERT_EQ(json["origins"].size(), 10u);
    for (const auto& origin : json["origins"]) {
        for (const char* member :
             {"cutDate", "trainingRows", "periodStart", "periodEnd", "periodCut", "runEnd",
              "actual", "forecast", "hits", "misses", "falseAlarms", "alarmFraction",
              "expectedHits", "probabilityGain"}) {
            EXPECT_TRUE(origin.contains(member)) << member;
        }
        // Every actual event of an origin counts either as a hit or as a miss, never as both.
        EXPECT_EQ(origin["hits"].get<int>() + origin["misses"].get<int>(),
                  origin["actual"].get<int>());
    }
    // The first origin trains on the first half: 30 rows, cut at the 31st.
    EXPECT_EQ(json["origins"][0]["cutDate"], DateTimeToText(42014.0 + 30 * 30, RegionalSettings{}));
    EXPECT_EQ(json["origins"][0]["trainingRows"], 30);
    // Each held-out row once: the origins' actual rows add up to the
    // pooled count, and no two periods share a day.
    int actual = 0;
    // previousEnd starts empty so the first origin has nothing to compare with. Each later
    // periodStart must lie strictly after the previous periodEnd.
    std::string previousEnd;
    for (const auto& origin : json["origins"]) {
        actual += origin["actual"].get<int>();
        if (!previousEnd.empty()) {
            EXPECT_LT(DateTextValue(previousEnd), DateTextValue(origin["periodStart"]));
        }
        previousEnd = origin["periodEnd"];
    }
    const auto& pooled = json["pooled"];
    EXPECT_EQ(pooled["actual"].get<int>(), actual);
    // A series with a fixed 30-day step must beat random alarms clearly, with p below 0.01 and a
    // gain above 2.
    EXPECT_LT(pooled["pValue"].get<double>(), 0.01);
    EXPECT_GT(pooled["probabilityGain"].get<double>(), 2.0);
    // The gain is hits over expected hits: for example, 8 hits against 2 expected gives 4.
    EXPECT_DOUBLE_EQ(pooled["probabilityGain"].get<double>(),
                     pooled["hits"].get<double>() / pooled["expectedHits"].get<double>());
    ASSERT_FALSE(json["errorDiagram"].empty());
    const double score = json["areaSkillScore"].get<double>();
    // The score must lie above the upper end of the band, and the band must be ordered low to
    // high.
    EXPECT_GT(score, json["areaSkillBand"][1].get<double>());
    EXPECT_LE(json["areaSkillBand"][0].get<double>(), json["areaSkillBand"][1].get<double>());
    EXPECT_LE(score, 1.0);
    ASSERT_EQ(json["baselines"].size(), 3u);
    // The baselines come in this fixed order, which the table test also expects row by row.
    const char* names[] = {"random", "repeatPeriod", "meanRate"};
    for (int b = 0; b < 3; ++b) {
        const auto& baseline = json["baselines"][b];
        EXPECT_EQ(baseline["name"], names[b]);
        for (const char* member :
             {"hits", "alarms", "alarmFraction", "probabilityGain", "pValue"}) {
            EXPECT_TRUE(baseline.contains(member)) << member;
        }
    }
    // The random baseline carries a null pValue, not a number.
    EXPECT_TRUE(json["baselines"][0]["pValue"].is_null());
    // On a series that repeats every 30 days, the repeat-period baseline is expected to do as well
    // as torv.
    EXPECT_EQ(json["baselines"][1]["asGoodAsTorv"], true);
    const std::string verdict = json["verdict"];
    // The verdict begins with "better than random alarms (p = " and goes on to say "not better
    // than repeating the period", which agrees with asGoodAsTorv above.
    EXPECT_EQ(verdict.rfind("Прогноз лучше случайных тревог (p = ", 0), 0u) << verdict;
    EXPECT_NE(verdict.find("), но не лучше повтора периода"), std::string::npos) << verdict;
    // The chosen threshold appears only when --choose-threshold is given.
    EXPECT_FALSE(json.contains("chosenThreshold"));
}

TEST(CliHindcast, TheThresholdChosenOnTheEarlierOriginsScoredOnTheLater) {
    const Outcome run =
        RunTool(With(kArgs, {"--choose-threshold", "--format", "json", "-"}), Periodic());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    ASSERT_TRUE(json.contains("chosenThreshold"));
    const auto& later = json["laterOrigins"];
    // The ten origins are split in half: the threshold is chosen on origins 0–4 and scored on
    // origins 5–9.
    EXPECT_EQ(later["earlierOrigins"], 5);
    EXPECT_EQ(later["origins"], 5);
    int actual = 0;
    // The later actual count is the sum of the actual counts of origins 5 to 9.
    for (std::size_t k = 5; k < 10; ++k) actual += json["origins"][k]["actual"].get<int>();
    EXPECT_EQ(later["actual"], actual);
    EXPECT_LE(later["hits"].get<int>(), actual);
    // The chosen threshold, typed as the threshold of the check, gives the
    // same events on the later origins.
    const double chosen = json["chosenThreshold"].get<double>();
    // NumberToText writes the chosen value with the decimal separator of the default settings, so
    // the second run reads exactly that threshold back.
    const Outcome again =
        RunTool({"--end-date", "01.01.2020", "--threshold",
                 NumberToText(chosen, RegionalSettings{}), "--hindcast", "--format", "json", "-"},
                Periodic());
    ASSERT_EQ(again.status, 0) << again.err;
    const auto fixed = nlohmann::json::parse(again.out);
    int hits = 0;
    for (std::size_t k = 5; k < 10; ++k) hits += fixed["origins"][k]["hits"].get<int>();
    EXPECT_EQ(later["hits"], hits);
    // --choose-threshold without --hindcast is a usage error, status 2.
    const Outcome alone = RunTool(
        {"--end-date", "01.01.2020", "--threshold", "0", "--choose-threshold", "-"}, Periodic());
    EXPECT_EQ(alone.status, 2);
}

TEST(CliHindcast, TableAndSentenceAndWhatItRefuses) {
    const Outcome run =
        RunTool(With(kArgs, {"--origins", "4", "--tolerance", "0", "-"}), Periodic());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    // The text is split at each newline. Because the output ends with one, the loop stops with at
    // equal to the size and adds no empty last line.
    for (std::size_t at = 0, next; at < run.out.size(); at = next + 1) {
        next = run.out.find('\n', at);
        lines.push_back(run.out.substr(at, next - at));
    }
    // The origins' table with its pooled row, torv's row and the baselines',
    // the sentence and the verdict.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0].rfind("Точка\tОтсечение\t", 0), 0u) << lines[0];
    EXPECT_EQ(lines[5].rfind("Всего\t", 0), 0u) << lines[5];
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7].rfind("Прогноз\tСовпало\t", 0), 0u) << lines[7];
    EXPECT_EQ(lines[8].rfind("torv\t", 0), 0u) << lines[8];
    EXPECT_EQ(lines[9].rfind("Случайные тревоги\t", 0), 0u) << lines[9];
    EXPECT_EQ(lines[10].rfind("Повтор периода\t", 0), 0u) << lines[10];
    EXPECT_EQ(lines[11].rfind("Средняя частота\t", 0), 0u) << lines[11];
    EXPECT_EQ(lines[12], "");
    EXPECT_EQ(lines[13].rfind("Совпало ", 0), 0u) << lines[13];
    EXPECT_NE(lines[13].find("(±0 дней)"), std::string::npos) << lines[13];
    EXPECT_EQ(lines[14].rfind("Прогноз ", 0), 0u) << lines[14];

    // --plot cannot be combined with --hindcast: status 2.
    const Outcome withPlot = RunTool(With(kArgs, {"--plot", "x.png", "-"}), Periodic());
    EXPECT_EQ(withPlot.status, 2);
    // --origins given without --hindcast is refused as usage.
    const Outcome originsAlone = RunTool(
        {"--end-date", "01.01.2020", "--threshold", "0", "--origins", "3", "-"}, Periodic());
    EXPECT_EQ(originsAlone.status, 2);
    // This end date leaves a check period shorter than two days. That is a run error (status 1),
    // not a usage error.
    const Outcome tooShort =
        RunTool({"--end-date", "16.11.2019", "--threshold", "0", "--hindcast", "-"}, Periodic());
    EXPECT_EQ(tooShort.status, 1);
    EXPECT_NE(tooShort.err.find("Период проверки короче двух дней"), std::string::npos)
        << tooShort.err;
}

}  // namespace
}  // namespace torv::cli
