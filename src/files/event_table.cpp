/*
 * Imports a two-column table of dated values from raw bytes. The bytes are decoded, NUL bytes are
 * refused and the field separator is detected. The records are then walked through the CSV
 * reader's callback. The first non-empty record may be a header, which chooses the date and value
 * columns. Each later row is parsed, and rows are kept only while no bad line has been seen.
 * Failures are reported in a fixed order: too many rows, then unreadable lines, then no rows at
 * all. RowTextsOf and InputRowsOf project the kept rows into their text and value forms.
 */
#include "files/event_table.h"

#include <algorithm>
#include <optional>

#include "calc/base/run_limits.h"
#include "calc/run/capacity_messages.h"
#include "calc/text/letter_case.h"
#include "calc/text/russian_plural.h"
#include "calc/text/text_conversions.h"
#include "files/csv_records.h"
#include "files/event_values.h"

namespace torv::files {
namespace {

/// Bad lines a message names; the rest are counted.
constexpr std::size_t kNamedBadLines = 5;

// Matches, case-insensitively and after trimming, any field containing the Russian or English
// word, not only a field equal to it.
bool NamesDate(const std::string& field) {
    const std::string name = ToLowerText(TrimBlanks(field));
    return name.find("дата") != std::string::npos || name.find("date") != std::string::npos;
}

bool NamesValue(const std::string& field) {
    const std::string name = ToLowerText(TrimBlanks(field));
    return name.find("значение") != std::string::npos || name.find("value") != std::string::npos;
}

// The defaults are used when there is no header or when it names neither column.
struct Columns {
    std::size_t date = 0;
    std::size_t value = 1;
};

/// The columns a header row names; the first two where it names none.
Columns ColumnsNamed(const std::vector<std::string>& header) {
    std::optional<std::size_t> date;
    std::optional<std::size_t> value;
    for (std::size_t i = 0; i < header.size(); ++i) {
        // The else means a field naming both date and value is taken as the date column only.
        if (!date && NamesDate(header[i])) {
            date = i;
        } else if (!value && NamesValue(header[i])) {
            value = i;
        }
    }
    Columns columns;
    // With header ["value"], value is 0, so the date becomes column 1. With ["x","value"], the
    // date stays column 0. An empty optional never compares equal to 0.
    columns.date = date.value_or(value == std::size_t{0} ? 1 : 0);
    if (value) {
        columns.value = *value;
    } else {
        // The value column falls back to whichever of 0 and 1 the date did not take.
        columns.value = columns.date == 0 ? 1 : 0;
    }
    return columns;
}

/// A header row names a column, or holds neither a date nor a number where
/// the first row of events would.
bool IsHeader(const CsvRecord& record, const TextContext& context) {
    const auto& fields = record.fields;
    if (std::any_of(fields.begin(), fields.end(),
                    [](const std::string& f) { return NamesDate(f) || NamesValue(f); })) {
        return true;
    }
    if (fields.size() < 2) return false;
    // Without names, the first two fields are tested regardless of which columns a header would
    // choose. A row where both fail to parse counts as a header.
    return !ReadEventDate(fields[0], context) && !ReadEventValue(fields[1], context.settings);
}

bool IsEmptyRecord(const CsvRecord& record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const std::string& f) { return TrimBlanks(f).empty(); });
}

std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    // Trims blanks and keeps the first 40 bytes, adding an ellipsis only when more remained.
    std::string shown(TrimBlanks(text).substr(0, kShown));
    if (TrimBlanks(text).size() > kShown) shown += "…";
    return "«" + shown + "»";
}

struct BadLine {
    int64_t line;
    std::string what;
};

std::string BadLinesMessage(const std::vector<BadLine>& named, int64_t badCount,
                            const RegionalSettings& settings) {
    static constexpr RussianNoun kUnreadable{"не читается", "не читаются", "не читаются"};
    std::string message = "Таблица не импортирована: " + CountOf(badCount, nouns::kLine) + " " +
                          std::string(RussianPlural(badCount, kUnreadable));
    for (const BadLine& bad : named) {
        message += "\nстрока " + std::to_string(bad.line) + ": " + bad.what;
    }
    // With 8 bad lines and 5 named, the message ends with a count of 3 more lines.
    const int64_t unnamed = badCount - static_cast<int64_t>(named.size());
    if (unnamed > 0) message += "\nи еще " + CountOf(unnamed, nouns::kLine);
    // 12 January 2022 as the user writes it, for the hint.
    message += "\nДаты читаются в виде 2022-01-12 или " + DateTimeToText(44573, settings) +
               ", значения — с точкой или запятой перед дробной частью";
    return message;
}

}  // namespace

Result<ImportedEvents> ReadEventTable(std::string_view bytes, const TextContext& context) {
    Result<DecodedText> decoded = DecodeText(bytes);
    // A decoding failure keeps the decoder's reason after the common prefix.
    if (!decoded) return Failure{"Таблица не импортирована: " + decoded.error()};
    const std::string& text = decoded->utf8;
    // A NUL byte surviving decoding marks a binary file.
    if (text.find('\0') != std::string::npos) {
        return Failure{
            "Таблица не импортирована: это не текстовый файл (в нем есть нулевые байты)"};
    }

    ImportedEvents events;
    events.encoding = decoded->encoding;
    events.separator = DetectSeparator(text);
    if (events.separator == 0) {
        return Failure{
            "Таблица не импортирована: в ней не найдено двух столбцов, даты и значения, "
            "разделенных табуляцией, точкой с запятой или запятой"};
    }

    std::vector<BadLine> named;
    int64_t badCount = 0;
    int64_t rowCount = 0;
    bool first = true;
    Columns columns;
    // Every bad line is counted, but only the first five keep their line number and reason for the
    // message.
    auto bad = [&](int64_t line, std::string what) {
        ++badCount;
        if (named.size() < kNamedBadLines) named.push_back({line, std::move(what)});
    };
    const auto syntax = ReadCsvRecords(text, events.separator, [&](const CsvRecord& record) {
        // Blank records are skipped without using up the first-record header check.
        if (IsEmptyRecord(record)) return true;
        if (first) {
            first = false;
            // Only the first non-empty record can be a header. If it is not one, it falls through
            // and is read as data with the default columns.
            if (IsHeader(record, context)) {
                events.header = true;
                columns = ColumnsNamed(record.fields);
                return true;
            }
        }
        ++rowCount;
        // Rows past the capacity are only counted, for the refusal.
        if (rowCount > kInputCapacity) return true;
        // With the date in column 0 and the value in column 2, a record needs at least 3 fields.
        const std::size_t needed = std::max(columns.date, columns.value) + 1;
        if (record.fields.size() < needed) {
            bad(record.line,
                record.fields.size() == 1 ? "нет столбца значения" : "меньше столбцов, чем нужно");
            return true;
        }
        auto date = ReadEventDate(record.fields[columns.date], context);
        auto value = ReadEventValue(record.fields[columns.value], context.settings);
        if (!date) {
            bad(record.line, Quoted(record.fields[columns.date]) + " — " + date.error());
        } else if (!value) {
            bad(record.line, Quoted(record.fields[columns.value]) + " — " + value.error());
        } else if (badCount == 0) {
            events.rows.push_back(
                {std::move(date->text), std::move(value->text), {date->value, value->value}});
        }
        return true;
    });
    // A syntax error from the CSV reader is reported as one more bad line at the line where it
    // stopped.
    if (syntax) bad(syntax->line, syntax->what);

    // The capacity refusal takes precedence over bad lines, because rows past the capacity were
    // never checked.
    if (rowCount > kInputCapacity) return Failure{TooManyInputRowsMessage(rowCount)};
    if (badCount > 0) return Failure{BadLinesMessage(named, badCount, context.settings)};
    if (events.rows.empty()) {
        return Failure{"Таблица не импортирована: в ней нет ни одной строки с датой и значением"};
    }
    return events;
}

std::vector<RowTexts> RowTextsOf(const ImportedEvents& events) {
    std::vector<RowTexts> rows;
    rows.reserve(events.rows.size());
    for (const ImportedRow& row : events.rows) rows.push_back({row.date, row.value});
    return rows;
}

std::vector<InputRow> InputRowsOf(const ImportedEvents& events) {
    std::vector<InputRow> rows;
    rows.reserve(events.rows.size());
    for (const ImportedRow& row : events.rows) rows.push_back(row.values);
    return rows;
}

}  // namespace torv::files
