#include "result_writer.h"

#include <charconv>
#include <cmath>
#include <string>

namespace torv::cli {

namespace {

std::string JsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

}  // namespace

void WriteTsv(std::ostream& out, const CellTable& result) {
    for (int32_t row = 0; row < result.RowCount(); ++row) {
        for (int col = 0; col < result.ColCount(); ++col) {
            if (col > 0) out << '\t';
            out << result.Cell(col, row);
        }
        out << '\n';
    }
}

void WriteJson(std::ostream& out, const WorkStore& store, const CellTable& encoded,
               const CellTable& result) {
    out << "{\n  \"rows\": [";
    for (int32_t r = 1; r <= store.InputCount; ++r) {
        out << (r > 1 ? ",\n    " : "\n    ") << "{\"dayIndex\": " << store.DayIndex[r]
            << ", \"encodedDate\": " << JsonString(encoded.Cell(0, r)) << "}";
    }
    out << (store.InputCount > 0 ? "\n  ],\n" : "],\n");
    out << "  \"peakCounts\": [";
    for (int level = 1; level <= kLevelCount; ++level) {
        out << (level > 1 ? ", " : "") << store.LevelPeakCount[level];
    }
    out << "],\n  \"events\": [";
    for (int32_t p = 1; p <= store.EventCount; ++p) {
        out << (p > 1 ? ",\n    " : "\n    ")
            << "{\"day\": " << static_cast<long long>(store.EventDay[p])
            << ", \"date\": " << JsonString(result.Cell(0, p))
            << ", \"total\": " << JsonNumber(store.EventTotal[p])
            << ", \"level20\": " << JsonNumber(store.LevelForecast.Row(kLevelCount)[p])
            << ", \"levels\": [";
        for (int level = 1; level <= kLevelCount; ++level) {
            out << (level > 1 ? ", " : "") << JsonNumber(store.LevelForecast.Row(level)[p]);
        }
        out << "]}";
    }
    out << (store.EventCount > 0 ? "\n  ]\n}\n" : "]\n}\n");
}

}  // namespace torv::cli
