#include "hindcast_output.h"

#include <nlohmann/json.hpp>

#include "calc/base/run_limits.h"
#include "calc/text/text_conversions.h"
#include "form/hindcast_text.h"

namespace torv::cli {
namespace {

using Json = nlohmann::ordered_json;

Json Maybe(const std::optional<double>& value) {
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace

void WriteHindcastJson(std::ostream& out, const HindcastResult& result,
                       const RegionalSettings& settings) {
    Json origins = Json::array();
    for (std::size_t i = 0; i < result.origins.size(); ++i) {
        const HindcastOrigin& origin = result.plan.origins[i];
        const PeriodScore& s = result.origins[i].score;
        origins.push_back(
            {{"cutDate", DateTimeToText(origin.cutDate, settings)},
             {"trainingRows", origin.training.size()},
             {"periodEnd",
              DateTimeToText(static_cast<double>(origin.endDay) + kDayEpoch, settings)},
             {"actual", s.actual},
             {"forecast", s.forecast},
             {"hits", s.hits},
             {"misses", s.misses},
             {"falseAlarms", s.falseAlarms},
             {"alarmFraction", s.alarmFraction()},
             {"probabilityGain", Maybe(s.probabilityGain())}});
    }
    const PeriodScore& pooled = result.pooled;
    Json diagram = Json::array();
    for (const DiagramPoint& p : result.errorDiagram) {
        diagram.push_back({{"threshold", p.threshold},
                           {"alarmFraction", p.alarmFraction},
                           {"missRate", p.missRate}});
    }
    const Json document{{"origins", origins},
                        {"pooled",
                         {{"actual", pooled.actual},
                          {"forecast", pooled.forecast},
                          {"hits", pooled.hits},
                          {"alarmFraction", pooled.alarmFraction()},
                          {"probabilityGain", Maybe(pooled.probabilityGain())},
                          {"pValue", result.pValue}}},
                        {"errorDiagram", diagram},
                        {"areaSkillScore", result.areaSkillScore}};
    out << document.dump(2) << "\n";
}

void WriteHindcastTsv(std::ostream& out, const HindcastResult& result, int32_t toleranceDays,
                      const RegionalSettings& settings) {
    const HindcastTable table = HindcastOriginsTable(result, settings);
    const auto line = [&](const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c) out << (c ? "\t" : "") << cells[c];
        out << "\n";
    };
    line(table.headers);
    for (const auto& row : table.rows) line(row);
    out << "\n" << HindcastSummary(result, toleranceDays, settings) << "\n";
}

}  // namespace torv::cli
