/*
 * Builds CSV text: fields quoted only when they need it, a separator chosen from the decimal
 * separator, and the result table written after a byte order mark.
 */
#include "files/result_csv.h"

#include "calc/base/run_limits.h"
#include "text/text_conversions.h"

namespace torv::files {
namespace {

std::string CsvField(const std::string& text, char separator) {
    // Quoting is needed only when the field holds the separator, a quote, CR or LF; otherwise the
    // text is returned as it is.
    if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        // Each quote is doubled inside the quotes, so `a"b` becomes `"a""b"`.
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace

std::string CsvLine(const std::vector<std::string>& fields, char separator) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += separator;
        line += CsvField(fields[i], separator);
    }
    return line + "\r\n";
}

char CsvSeparator(const RegionalSettings& settings) {
    // With a decimal comma, a comma separator would split numbers such as 12,5, so ';' is used
    // instead.
    return settings.decimalSeparator == "," ? ';' : ',';
}

std::string ResultsCsv(const RunRecord& record, const ExportHeaders& headers,
                       const RegionalSettings& settings) {
    const char separator = CsvSeparator(settings);
    // These are the UTF-8 byte order mark bytes.
    std::string out = "\xEF\xBB\xBF";
    out += CsvLine({headers.result[0], headers.result[1], headers.result[2]}, separator);
    for (const RecordedEvent& event : record.events) {
        // Adding kDayEpoch turns an event's day into the date-time value that DateTimeToText
        // takes.
        out += CsvLine({DateTimeToText(event.day + kDayEpoch, settings),
                        ShortestNumberText(event.total, settings),
                        ShortestNumberText(event.Level(kLevelCount), settings)},
                       separator);
    }
    return out;
}

}  // namespace torv::files
