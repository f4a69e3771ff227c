/*
 * Writes a run's output to a stream: the result table's cells as TSV, or a JSON object built from
 * the run record.
 */
#include "result_writer.h"

#include <nlohmann/json.hpp>

#include "text/text_conversions.h"

namespace torv::cli {

void WriteTsv(std::ostream& out, const CellTable& result) {
    for (int32_t row = 0; row < result.RowCount(); ++row) {
        for (int col = 0; col < result.ColCount(); ++col) {
            if (col > 0) out << '\t';
            // Cells are written as they are, with row 0, the header, first.
            out << result.Cell(col, row);
        }
        out << '\n';
    }
}

void WriteJson(std::ostream& out, const RunRecord& record, const RegionalSettings& settings) {
    using Json = nlohmann::ordered_json;
    Json rows = Json::array();
    for (const RecordedRow& row : record.rows) {
        rows.push_back(
            {{"dayIndex", row.dayIndex}, {"encodedDate", NumberToText(row.dateTime, settings)}});
    }
    Json peakCounts = Json::array();
    // Only the number of peak bins of each level is written, not the bins themselves.
    for (const RecordedLevel& level : record.levels) peakCounts.push_back(level.peakBins.size());
    Json events = Json::array();
    for (const RecordedEvent& e : record.events) {
        // The day is printed both as a number and as a date; level20 holds e.Level(kLevelCount).
        events.push_back({{"day", e.day},
                          {"date", DateTimeToText(e.day + kDayEpoch, settings)},
                          {"total", e.total},
                          {"level20", e.Level(kLevelCount)},
                          {"levels", e.levels}});
    }
    const Json run = {{"rows", std::move(rows)},
                      {"peakCounts", std::move(peakCounts)},
                      {"events", std::move(events)}};
    // Texts that are not UTF-8 (a row typed in another encoding) are kept
    // byte for byte as far as JSON allows: invalid bytes become U+FFFD.
    out << run.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace torv::cli
