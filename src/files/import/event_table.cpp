/*
 * Turns a table's cells into events for the input table. ReadEvents reads each row below the
 * header rows: the date cell, joined with a time cell when there is one, and the value cell. It
 * notes every bad line and refuses the whole table when there is any, then CombineSameDay merges
 * events of one day by the chosen rule. ReadEventTable opens a file's bytes, guesses the columns
 * and calls ReadEvents keeping every event; the last three functions derive a count, texts or
 * values from the result.
 */
#include "files/import/event_table.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "calc/base/run_limits.h"
#include "files/file_messages.h"
#include "files/import/event_values.h"
#include "text/capacity_text.h"
#include "text/russian_plural.h"
#include "text/text_conversions.h"

namespace torv::files {
namespace {

/// Bad lines a message names; the rest are counted.
constexpr std::size_t kNamedBadLines = 5;

// The blanks are trimmed before quoting, so a cell "  abc " is quoted as its content alone.
std::string Quoted(std::string_view text) {
    return QuotedInMessage(TrimBlanks(text));
}

struct BadLine {
    int64_t line;
    std::string what;
};

// The message gives the count of bad lines with the verb agreeing with it, then up to
// kNamedBadLines lines each with its reason, then how many more there are; with 7 bad lines, 5 are
// named and "и еще" counts 2.
std::string BadLinesMessage(const std::vector<BadLine>& named, int64_t badCount,
                            const RegionalSettings& settings) {
    // RussianPlural picks one of these forms by the count, so one line reads "не читается" and
    // more read "не читаются".
    static constexpr RussianNoun kUnreadable{"не читается", "не читаются", "не читаются"};
    std::string message = std::string(kTableNotImported) + CountOf(badCount, nouns::kLine) + " " +
                          std::string(RussianPlural(badCount, kUnreadable));
    for (const BadLine& bad : named) {
        message += "\nстрока " + std::to_string(bad.line) + ": " + bad.what;
    }
    // named holds at most kNamedBadLines entries, so this is the count past them, and nothing is
    // added when every bad line was named.
    const int64_t unnamed = badCount - static_cast<int64_t>(named.size());
    if (unnamed > 0) message += "\nи еще " + CountOf(unnamed, nouns::kLine);
    // 12 January 2022 as the user writes it, for the hint.
    message += "\nДаты читаются в виде 2022-01-12 или " + DateTimeToText(44573, settings) +
               ", значения — с точкой или запятой перед дробной частью";
    return message;
}

/// A cell past a row's end is empty: spreadsheets leave out empty cells
/// at the end of a row.
const FileCell& CellAt(const std::vector<FileCell>& row, std::size_t column) {
    // Static, so the reference returned for a missing cell stays valid after the call.
    static const FileCell kEmpty;
    return column < row.size() ? row[column] : kEmpty;
}

/// The day of a date-time value, whose fraction is the time of day on
/// either side of the zero.
double DayOf(double value) {
    // trunc goes toward zero: 2.25 and 2.75 share day 2, and -1.25 falls in day -1, where floor
    // would give -2.
    return std::trunc(value);
}

/// Events of one day combined into the first of them, in table order.
Result<std::vector<ImportedRow>> CombineSameDay(std::vector<ImportedRow> rows, SameDayEvents how,
                                                const RegionalSettings& settings) {
    // KeepAll returns the rows untouched, in table order.
    if (how == SameDayEvents::KeepAll) return rows;
    std::vector<ImportedRow> combined;
    // Maps a day to the index in `combined` of its first event; the keys are whole numbers from
    // trunc, so equal days compare exactly.
    std::map<double, std::size_t> dayRow;
    for (ImportedRow& row : rows) {
        // Only a new day is inserted; for a day already seen, `at` points to the index of that
        // day's first row.
        const auto [at, isNew] = dayRow.try_emplace(DayOf(row.values.dateTime), combined.size());
        if (isNew) {
            combined.push_back(std::move(row));
            continue;
        }
        ImportedRow& first = combined[at->second];
        // First keeps the first event's value and text, and the later events of the day are
        // dropped.
        if (how == SameDayEvents::First) continue;
        // With events of 2.5 and 3 on one day, Sum gives 5.5 and Maximum gives 3.
        const double value = how == SameDayEvents::Sum
                                 ? first.values.value + row.values.value
                                 : std::max(first.values.value, row.values.value);
        // A sum can overflow to infinity; the message names the day by the first event's date text
        // up to its first blank, which leaves out the time.
        if (!std::isfinite(value)) {
            return Failure{std::string(kTableNotImported) + "сумма значений за " +
                           first.date.substr(0, first.date.find(' ')) +
                           " вне допустимого диапазона"};
        }
        // The value a run reads back from the cell's text.
        const auto read = ReadEventValue(ShortestNumberText(value, settings), settings);
        // A failure here carries the reader's own reason after the refusal prefix.
        if (!read) return Failure{std::string(kTableNotImported) + read.error()};
        first.values.value = read->value;
        first.value = read->text;
    }
    return combined;
}

}  // namespace

Result<ImportedEvents> ReadEvents(const FileCells& table, const ImportChoice& choice,
                                  const TextContext& context) {
    const ColumnChoice& columns = choice.columns;
    // Both a date column and a value column are required; the time column is optional.
    if (!columns.date) return Failure{std::string(kTableNotImported) + "не выбран столбец дат"};
    if (!columns.value)
        return Failure{std::string(kTableNotImported) + "не выбран столбец значений"};
    // Clamped, so a header count larger than the table leaves no rows, and the table is later
    // refused as having no events.
    const int64_t headers = std::min<int64_t>(columns.headerRows, table.rowCount);
    const int64_t rowCount = table.rowCount - headers;
    // Checked before any row is read, so an oversized table fails with the run's own message.
    if (rowCount > kInputCapacity) return Failure{TooManyInputRowsText(rowCount, kInputCapacity)};

    ImportedEvents events;
    events.header = headers > 0;
    std::vector<BadLine> named;
    int64_t badCount = 0;
    // Counts every bad line but keeps the reasons of the first kNamedBadLines only.
    const auto bad = [&](int64_t line, std::string what) {
        ++badCount;
        if (named.size() < kNamedBadLines) named.push_back({line, std::move(what)});
    };
    for (std::size_t r = static_cast<std::size_t>(headers); r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        // table.lines gives, for each row, the line of the file it came from, for the messages.
        const int64_t line = table.lines[r];
        // A line of a text file without a separator holds no columns.
        if (row.size() == 1 && std::max(*columns.date, *columns.value) > 0) {
            bad(line, "нет столбца значения");
            continue;
        }
        const FileCell& dateCell = CellAt(row, *columns.date);
        const FileCell& valueCell = CellAt(row, *columns.value);
        std::string dateText = dateCell.text;
        const FileCell* timeCell = columns.time ? &CellAt(row, *columns.time) : nullptr;
        // A blank time cell leaves the date cell on its own, which may carry a time of its own.
        const bool withTime = timeCell && !TrimBlanks(timeCell->text).empty();
        if (withTime) {
            const auto day = ReadEventDate(dateText, context);
            // A date cell that reads with a fraction already has a time; one that does not read at
            // all fails below with the joined text.
            if (day && day->value != DayOf(day->value)) {
                bad(line, Quoted(dateText) +
                              " — у даты уже есть время, а время взято из столбца "
                              "времени");
                continue;
            }
            // For example, "12.01.2022" and "10:30" become "12.01.2022 10:30".
            dateText =
                std::string(TrimBlanks(dateText)) + " " + std::string(TrimBlanks(timeCell->text));
        }
        auto date = ReadEventDate(dateText, context);
        auto value = ReadEventValue(valueCell.text, context.settings);
        // The date is checked first, so a row where both are bad names only the date.
        if (!date) {
            bad(line, Quoted(dateText) + " — " + date.error());
        } else if (!value) {
            bad(line, Quoted(valueCell.text) + " — " + value.error());
        } else if (badCount == 0) {
            events.rows.push_back({std::move(date.value().text),
                                   std::move(value.value().text),
                                   {date->value, value->value}});
        }
    }
    // The file's own reading error counts as one more bad line and is named after the rows' bad
    // lines when there is room.
    if (table.unreadable) bad(table.unreadable->line, table.unreadable->what);
    if (badCount > 0) return Failure{BadLinesMessage(named, badCount, context.settings)};
    if (events.rows.empty()) {
        return Failure{std::string(kTableNotImported) +
                       "в ней нет ни одной строки с датой и значением"};
    }
    // Set before combining, so it keeps the count of rows as read.
    events.rowsRead = static_cast<int64_t>(events.rows.size());
    auto combined = CombineSameDay(std::move(events.rows), choice.sameDay, context.settings);
    if (!combined) return Failure{combined.error()};
    events.rows = std::move(combined).value();
    return events;
}

Result<ImportedEvents> ReadEventTable(std::string_view bytes, const TextContext& context) {
    auto source = OpenTable(bytes, {});
    if (!source) return Failure{source.error()};
    const ColumnGuess guess = GuessColumns(source->table, context);
    // An unclear value column becomes a failure that gives the guess's reason and lists the
    // columns, named from the guessed header rows.
    if (guess.unclear) {
        return Failure{std::string(kTableNotImported) + *guess.unclear + "\nСтолбцы: " +
                       ColumnList(ColumnNames(source->table, guess.choice.headerRows))};
    }
    auto events = ReadEvents(source->table, {guess.choice, SameDayEvents::KeepAll}, context);
    if (!events) return events;
    // The separator and encoding are copied only when the events were read.
    events.value().separator = source->separator;
    events.value().encoding = source->encoding;
    return events;
}

// Uses the same DayOf as combining; after combining by any rule but KeepAll, each day has one row,
// so the result is 0.
int64_t DaysWithSeveralEvents(const ImportedEvents& events) {
    std::map<double, int> rowsOfDay;
    for (const ImportedRow& row : events.rows) ++rowsOfDay[DayOf(row.values.dateTime)];
    return std::count_if(rowsOfDay.begin(), rowsOfDay.end(),
                         [](const auto& day) { return day.second > 1; });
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
