#include "files/result_csv.h"

#include "calc/base/run_limits.h"
#include "calc/text/text_conversions.h"

namespace torv::files {
std::string CsvField(const std::string& text, char separator) {
    if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

char CsvSeparator(const RegionalSettings& settings) {
    return settings.decimalSeparator == "," ? ';' : ',';
}

std::string ResultsCsv(const RunRecord& record, const ExportHeaders& headers,
                       const RegionalSettings& settings) {
    const char separator = CsvSeparator(settings);
    std::string out = "\xEF\xBB\xBF";
    auto line = [&](const std::string& a, const std::string& b, const std::string& c) {
        out += CsvField(a, separator);
        out += separator;
        out += CsvField(b, separator);
        out += separator;
        out += CsvField(c, separator);
        out += "\r\n";
    };
    line(headers.result[0], headers.result[1], headers.result[2]);
    for (const RecordedEvent& event : record.events) {
        line(DateTimeToText(event.day + kDayEpoch, settings),
             ShortestNumberText(event.total, settings),
             ShortestNumberText(event.Level(kLevelCount), settings));
    }
    return out;
}

}  // namespace torv::files
