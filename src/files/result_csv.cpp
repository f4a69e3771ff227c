#include "files/result_csv.h"

#include "calc/base/run_limits.h"
#include "calc/text/text_conversions.h"

namespace torv::files {
namespace {

/// A field, quoted per RFC 4180 when it holds the separator, a quote or a
/// line end.
std::string Field(const std::string& text, char separator) {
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

}  // namespace

std::string ResultsCsv(const RunRecord& record, const ExportHeaders& headers,
                       const RegionalSettings& settings) {
    const char separator = settings.decimalSeparator == "," ? ';' : ',';
    std::string out = "\xEF\xBB\xBF";
    auto line = [&](const std::string& a, const std::string& b, const std::string& c) {
        out += Field(a, separator);
        out += separator;
        out += Field(b, separator);
        out += separator;
        out += Field(c, separator);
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
