/*
 * Prints a hindcast result for the command line, either as one JSON document or as TSV tables
 * followed by sentences. The JSON side walks result.origins, paired by index with
 * result.plan.origins. It then adds the pooled score, the baselines, the error diagram and, when a
 * threshold was chosen, the score on the later origins. The TSV side prints the tables and
 * sentences from form/hindcast_text, and the JSON verdict comes from the same function. Dates and
 * numbers go through the regional settings in both.
 */
#include "hindcast_output.h"

#include <nlohmann/json.hpp>

#include "calc/base/run_limits.h"
#include "calc/hindcast/chance.h"
#include "form/hindcast_text.h"
#include "text/text_conversions.h"

namespace torv::cli {
namespace {

using Json = nlohmann::ordered_json;

// An absent value becomes null rather than a missing key, so every object keeps the same members.
Json Maybe(const std::optional<double>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// The keys are fixed ASCII, independent of the regional settings; the empty string is returned
// only for a value outside the three enumerators.
const char* BaselineKey(Baseline kind) {
    switch (kind) {
        case Baseline::Random:
            return "random";
        case Baseline::RepeatPeriod:
            return "repeatPeriod";
        case Baseline::MeanRate:
            return "meanRate";
    }
    return "";
}

}  // namespace

void WriteHindcastJson(std::ostream& out, const HindcastResult& result,
                       const std::optional<ThresholdChoice>& choice,
                       const RegionalSettings& settings) {
    // Day numbers are counted from kDayEpoch; adding it gives the date-time value that
    // DateTimeToText takes.
    const auto date = [&](int32_t day) {
        return DateTimeToText(static_cast<double>(day) + kDayEpoch, settings);
    };
    Json origins = Json::array();
    // plan.origins is indexed with the same i as result.origins, so the plan must hold at least as
    // many origins as were scored.
    for (std::size_t i = 0; i < result.origins.size(); ++i) {
        const HindcastOrigin& origin = result.plan.origins[i];
        const OriginResult& o = result.origins[i];
        const PeriodScore& s = o.score;
        // cutDate is already a date-time value, while the period's days go through `date`.
        // probabilityGain is null when GainOver gives no value for the hits against the expected
        // hits.
        origins.push_back(
            {{"cutDate", DateTimeToText(origin.cutDate, settings)},
             {"trainingRows", origin.training.size()},
             {"periodStart", date(origin.firstDay)},
             {"periodEnd", date(origin.lastDay)},
             {"periodCut", origin.cut},
             {"runEnd", date(origin.endDay)},
             {"actual", s.actual},
             {"forecast", s.forecast},
             {"hits", s.hits},
             {"misses", s.misses},
             {"falseAlarms", s.falseAlarms},
             {"alarmFraction", s.alarmFraction()},
             {"expectedHits", o.expectedHits},
             {"probabilityGain", Maybe(GainOver(static_cast<double>(s.hits), o.expectedHits))}});
    }
    const PeriodScore& pooled = result.pooled;
    Json diagram = Json::array();
    for (const DiagramPoint& p : result.errorDiagram) {
        diagram.push_back({{"threshold", p.threshold},
                           {"alarmFraction", p.alarmFraction},
                           {"missRate", p.missRate}});
    }
    Json baselines = Json::array();
    for (const BaselineScore& b : result.baselines) {
        // The random baseline always gets null for asGoodAsTorv; every other baseline gets
        // AsGoodAs measured against the whole result.
        baselines.push_back(
            {{"name", BaselineKey(b.kind)},
             {"hits", b.hits},
             {"alarms", b.alarms},
             {"alarmFraction", b.alarmFraction},
             {"probabilityGain", Maybe(b.probabilityGain)},
             {"pValue", Maybe(b.pValue)},
             {"asGoodAsTorv",
              b.kind == Baseline::Random ? Json(nullptr) : Json(AsGoodAs(b, result))}});
    }
    // ordered_json keeps the order of insertion, so the keys print as written here. The pooled
    // pValue is always a number, while probabilityGain may be null.
    Json document{{"origins", origins},
                  {"pooled",
                   {{"actual", pooled.actual},
                    {"forecast", pooled.forecast},
                    {"hits", pooled.hits},
                    {"alarmFraction", pooled.alarmFraction()},
                    {"expectedHits", result.expectedHits},
                    {"probabilityGain", Maybe(result.probabilityGain)},
                    {"pValue", result.pValue}}},
                  {"chanceDraws", kChanceDraws},
                  {"baselines", baselines},
                  {"verdict", HindcastVerdict(result, settings)},
                  {"errorDiagram", diagram},
                  {"areaSkillScore", result.areaSkillScore},
                  {"areaSkillBand", {result.areaSkillBand.first, result.areaSkillBand.second}}};
    // Both threshold members are added only when a choice exists, so without one the keys are
    // absent rather than null.
    if (choice) {
        const PeriodScore& later = choice->later;
        document["chosenThreshold"] = choice->threshold;
        document["laterOrigins"] = {{"earlierOrigins", choice->earlierOrigins},
                                    {"origins", choice->laterOrigins},
                                    {"actual", later.actual},
                                    {"forecast", later.forecast},
                                    {"hits", later.hits},
                                    {"alarmFraction", later.alarmFraction()},
                                    {"expectedHits", choice->laterExpectedHits},
                                    {"probabilityGain", Maybe(choice->laterGain)},
                                    {"pValue", choice->laterPValue},
                                    {"text", ThresholdChoiceText(*choice, settings)}};
    }
    out << document.dump(2) << "\n";
}

void WriteHindcastTsv(std::ostream& out, const HindcastResult& result,
                      const std::optional<ThresholdChoice>& choice, int32_t toleranceDays,
                      const RegionalSettings& settings) {
    // Joins the cells with TABs, putting none before the first; the cells are written as they are.
    const auto line = [&](const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c) out << (c ? "\t" : "") << cells[c];
        out << "\n";
    };
    // Each table is printed as its header, then its rows, then an empty line; the summary, the
    // verdict and the optional choice text follow, one per line.
    for (const HindcastTable& table :
         {HindcastOriginsTable(result, settings), HindcastBaselinesTable(result, settings)}) {
        line(table.headers);
        for (const auto& row : table.rows) line(row);
        out << "\n";
    }
    out << HindcastSummary(result, toleranceDays, settings) << "\n";
    out << HindcastVerdict(result, settings) << "\n";
    if (choice) out << ThresholdChoiceText(*choice, settings) << "\n";
}

}  // namespace torv::cli
