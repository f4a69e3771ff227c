#include "files/import/csv_records.h"

#include <csv.h>

#include <algorithm>

namespace torv::files {
namespace {

// Only the blank counts as space around unquoted fields: libcsv's default
// would also drop a TAB, which may be the separator.
int IsBlank(unsigned char c) {
    return c == ' ';
}

bool IsBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
}

/// The end of the line that starts at `pos`, its terminator included.
std::size_t LineEnd(std::string_view text, std::size_t pos) {
    const std::size_t stop = text.find_first_of("\r\n", pos);
    if (stop == std::string_view::npos) return text.size();
    if (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') return stop + 2;
    return stop + 1;
}

/// The state shared with libcsv's callbacks.
struct Reader {
    const std::function<bool(const CsvRecord&)>* onRecord = nullptr;
    CsvRecord record;
    bool inRecord = false;
    bool stopped = false;

    static void Field(void* data, std::size_t size, void* self) {
        auto& r = *static_cast<Reader*>(self);
        r.record.fields.emplace_back(static_cast<const char*>(data), size);
    }
    static void RecordEnd(int, void* self) {
        auto& r = *static_cast<Reader*>(self);
        if (!r.stopped && !(*r.onRecord)(r.record)) r.stopped = true;
        r.record.fields.clear();
        r.inRecord = false;
    }
};

/// A libcsv parser freed when it goes out of scope.
class Parser {
public:
    /// For a text of `textSize` bytes.
    Parser(char separator, std::size_t textSize) {
        csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI);
        csv_set_delim(&parser_, static_cast<unsigned char>(separator));
        csv_set_space_func(&parser_, IsBlank);
        // libcsv grows a field's buffer by this many bytes at a time: its
        // default of 128 makes a long field cost the square of its length.
        csv_set_blk_size(&parser_, std::clamp<std::size_t>(textSize / 16, 4096, 16 << 20));
    }
    ~Parser() { csv_free(&parser_); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    csv_parser* get() { return &parser_; }

private:
    csv_parser parser_{};
};

constexpr int kSampleRecords = 100;

struct SeparatorFit {
    int records = 0;
    int withTwoFields = 0;
    bool failed = false;
};

SeparatorFit Fit(std::string_view text, char separator) {
    SeparatorFit fit;
    const auto error = ReadCsvRecords(text, separator, [&](const CsvRecord& record) {
        ++fit.records;
        if (record.fields.size() >= 2) ++fit.withTwoFields;
        return fit.records < kSampleRecords;
    });
    fit.failed = error.has_value();
    return fit;
}

}  // namespace

char DetectSeparator(std::string_view text) {
    const char candidates[] = {'\t', ';', ','};
    char best = 0;
    int bestCount = 0;
    for (const char separator : candidates) {
        const SeparatorFit fit = Fit(text, separator);
        if (!fit.failed && fit.records > 0 && fit.withTwoFields == fit.records) return separator;
        if (fit.withTwoFields > bestCount) {
            best = separator;
            bestCount = fit.withTwoFields;
        }
    }
    return best;
}

std::optional<CsvSyntaxError> ReadCsvRecords(
    std::string_view text, char separator, const std::function<bool(const CsvRecord&)>& onRecord) {
    Parser parser(separator, text.size());
    Reader reader;
    reader.onRecord = &onRecord;
    // Fed a line at a time, so that a record's first line is known: the
    // line fed when a record begins.
    int64_t line = 0;
    for (std::size_t pos = 0; pos < text.size() && !reader.stopped;) {
        const std::size_t end = LineEnd(text, pos);
        const std::string_view chunk = text.substr(pos, end - pos);
        ++line;
        if (!reader.inRecord && !IsBlankLine(chunk)) {
            reader.inRecord = true;
            reader.record.line = line;
        }
        if (csv_parse(parser.get(), chunk.data(), chunk.size(), Reader::Field, Reader::RecordEnd,
                      &reader) != chunk.size()) {
            return CsvSyntaxError{line, "кавычки не на своих местах"};
        }
        pos = end;
    }
    if (reader.stopped) return std::nullopt;
    if (csv_fini(parser.get(), Reader::Field, Reader::RecordEnd, &reader) != 0) {
        return CsvSyntaxError{reader.record.line, "кавычка не закрыта до конца файла"};
    }
    return std::nullopt;
}

}  // namespace torv::files
