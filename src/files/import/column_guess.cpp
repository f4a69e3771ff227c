/*
 * Guesses which columns of a table read from a file hold an event's date, its optional time of day
 * and its value, and resolves a column the user names by number or header. GuessColumns first
 * finds the header rows, then samples rows below them per column through ContentOf. It takes the
 * date by header name, then by content, then as the first column; the time and the value follow,
 * with row-number columns set aside. When the value cannot be told, it returns candidate columns
 * and a message instead of a choice.
 */
#include "files/import/column_guess.h"

#include <algorithm>
#include <array>

#include "files/file_messages.h"
#include "files/import/event_values.h"
#include "text/letter_case.h"

namespace torv::files {
namespace {

/// The rows below the header the guess looks at.
constexpr std::size_t kSampleRows = 50;

// Header names are compared trimmed and lower-cased, so «Дата » and «ДАТА» match alike.
std::string NameOf(std::string_view text) {
    return ToLowerText(TrimBlanks(text));
}

bool Contains(const std::string& name, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return name.find(w) != std::string::npos; });
}

bool NamesDate(const std::string& name) {
    // "дата" and "date" match anywhere in the name, so «Дата события» counts; "день" and "day"
    // match only as the whole name.
    return Contains(name, {"дата", "date"}) || name == "день" || name == "day";
}

bool NamesTime(const std::string& name) {
    return Contains(name, {"время", "time"}) || name == "час";
}

/// A header without its unit: «ML (балл)», «Mw, ед.» and «К [Дж]» name ML,
/// Mw and К.
std::string WithoutUnit(const std::string& name) {
    return std::string(TrimBlanks(std::string_view(name).substr(0, name.find_first_of("([,"))));
}

/// The names seismic catalogues give magnitudes and energy classes, whole.
bool NamesMagnitude(const std::string& name) {
    static constexpr std::array<std::string_view, 15> kNames{
        "mag", "mag.", "magnitude", "m",     "ml", "mw",    "ms",
        "mb",  "md",   "магн",      "магн.", "к",  "класс", "энергетический класс",
        "k"};
    const std::string bare = WithoutUnit(name);
    // Only whole names match here, unlike the substrings of NamesValue, so "m" or "k" matches just
    // a header that is exactly that letter, once any unit is cut off.
    return std::find(kNames.begin(), kNames.end(), bare) != kNames.end();
}

bool NamesValue(const std::string& name) {
    return Contains(name, {"значение", "величина", "магнитуда", "амплитуда", "сила", "value",
                           "magnitude", "amount"}) ||
           NamesMagnitude(name);
}

bool NamesRunningNumber(const std::string& name) {
    static constexpr std::array<std::string_view, 10> kNames{"#",     "n",  "no",  "no.",   "nr",
                                                             "номер", "id", "п/п", "n п/п", "n/n"};
    return name.starts_with("№") || std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

bool IsDateCell(const FileCell& cell, const TextContext& context) {
    if (cell.kind == CellKind::Date) return true;
    // A text cell counts as a date when ReadEventDate accepts it under the context's settings;
    // cells of any kind other than Date or Text never do.
    return cell.kind == CellKind::Text && ReadEventDate(cell.text, context).ok();
}

/// hh:mm or hh:mm:ss, as a time of day is written in its own column.
bool IsTimeText(std::string_view text) {
    text = TrimBlanks(text);
    const auto digit = [&](std::size_t i) {
        return i < text.size() && text[i] >= '0' && text[i] <= '9';
    };
    std::size_t i = 0;
    if (!digit(i)) return false;
    // The hour takes one or two digits, and each following group must be ':' and exactly two
    // digits. "9:05" passes after one group and "09:05:30" after two, while "9", "9:5" and
    // "9:05:30:00" fail.
    i += digit(i + 1) ? 2 : 1;
    for (int group = 0; group < 2; ++group) {
        if (i == text.size() && group == 1) return true;
        if (i >= text.size() || text[i] != ':' || !digit(i + 1) || !digit(i + 2)) return false;
        i += 3;
    }
    return i == text.size();
}

bool IsTimeCell(const FileCell& cell) {
    return cell.kind == CellKind::Time || (cell.kind == CellKind::Text && IsTimeText(cell.text));
}

bool IsNumberCell(const FileCell& cell, const RegionalSettings& settings) {
    if (cell.kind == CellKind::Number) return true;
    return cell.kind == CellKind::Text && ReadEventValue(cell.text, settings).ok();
}

bool IsEmpty(const FileCell& cell) {
    return cell.kind == CellKind::Empty || TrimBlanks(cell.text).empty();
}

/// A row of an event: a date in one cell and a number in another.
bool IsEventRow(const std::vector<FileCell>& row, const TextContext& context) {
    // Any pair of distinct cells will do, in either order: the date need not stand to the left of
    // the number.
    for (std::size_t d = 0; d < row.size(); ++d) {
        if (!IsDateCell(row[d], context)) continue;
        for (std::size_t v = 0; v < row.size(); ++v) {
            if (v != d && IsNumberCell(row[v], context.settings)) return true;
        }
    }
    return false;
}

/// What the sample rows of one column hold.
struct ColumnContent {
    std::size_t filled = 0;
    std::size_t dates = 0;
    std::size_t datesWithTime = 0;
    std::size_t times = 0;
    std::size_t numbers = 0;
    /// Whole numbers each one more than the one above: row numbers.
    bool counting = true;
    // The whole number of the previous filled cell in this column; after a cell that is no whole
    // number it is empty, and counting has already ended.
    std::optional<long long> last;

    bool allDates() const { return filled > 0 && dates == filled; }
    bool allTimes() const { return filled > 0 && times == filled; }
    /// Numbers in most rows: a few bad cells are for the user to see.
    bool mostlyNumbers() const { return filled > 0 && numbers * 2 > filled; }
    bool runningNumbers() const { return counting && filled >= 2; }
};

std::optional<long long> WholeNumber(std::string_view text) {
    text = TrimBlanks(text);
    // Only plain digits are accepted, at most 15 of them, so the value stays well within long
    // long; a sign, a separator or an inner space makes the text no whole number.
    if (text.empty() || text.size() > 15) return std::nullopt;
    long long n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::vector<ColumnContent> ContentOf(const FileCells& table, std::size_t from, std::size_t columns,
                                     const TextContext& context) {
    std::vector<ColumnContent> content(columns);
    // Sampling starts below the header rows and stops after kSampleRows rows or at the end of the
    // table.
    const std::size_t to = std::min(table.rows.size(), from + kSampleRows);
    for (std::size_t r = from; r < to; ++r) {
        const auto& row = table.rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            const FileCell& cell = row[c];
            if (IsEmpty(cell)) continue;
            ColumnContent& column = content[c];
            ++column.filled;
            if (IsDateCell(cell, context)) {
                ++column.dates;
                const auto date = ReadEventDate(cell.text, context);
                // A date whose value is not whole also carries a time of day: 45000.5 counts here,
                // 45000.0 does not.
                if (date && date->value != static_cast<double>(static_cast<long long>(date->value)))
                    ++column.datesWithTime;
            }
            if (IsTimeCell(cell)) ++column.times;
            if (IsNumberCell(cell, context.settings)) ++column.numbers;
            const auto whole = WholeNumber(cell.text);
            // Counting ends for good at the first filled cell that is no whole number or does not
            // follow the one above by exactly 1. Cells 1, 2, 3 keep it; 1, 3 ends it.
            if (!whole || (column.last && *whole != *column.last + 1)) column.counting = false;
            column.last = whole;
        }
    }
    return content;
}

std::string QuotedList(const std::vector<std::size_t>& columns,
                       const std::vector<std::string>& names) {
    std::vector<std::string> quoted;
    for (std::size_t i = 0; i < columns.size() && i < kListedAtMost; ++i) {
        quoted.push_back(QuotedInMessage(names[columns[i]]));
    }
    // Only the first kListedAtMost names are quoted. Padding with empty strings keeps the item
    // count, and ListInMessage only counts the rest.
    quoted.resize(columns.size());
    return ListInMessage(quoted, nouns::kColumn);
}

}  // namespace

std::vector<std::string> ColumnNames(const FileCells& table, int headerRows) {
    std::vector<std::string> names;
    const std::size_t columns = table.columnCount();
    for (std::size_t c = 0; c < columns; ++c) {
        std::string name;
        // The lowest header row with a non-blank cell in this column gives the name, searching
        // upward. Without one, the column is named by its number counted from 1.
        for (int r = std::min<int>(headerRows, static_cast<int>(table.rows.size())) - 1;
             r >= 0 && name.empty(); --r) {
            const auto& row = table.rows[static_cast<std::size_t>(r)];
            if (c < row.size()) name = std::string(TrimBlanks(row[c].text));
        }
        names.push_back(name.empty() ? "столбец " + std::to_string(c + 1) : name);
    }
    return names;
}

std::string ColumnList(const std::vector<std::string>& names) {
    std::vector<std::string> listed;
    for (std::size_t c = 0; c < names.size() && c < kListedAtMost; ++c) {
        listed.push_back(std::to_string(c + 1) + " " + QuotedInMessage(names[c]));
    }
    listed.resize(names.size());
    return ListInMessage(listed, nouns::kColumn, ", ");
}

ColumnGuess GuessColumns(const FileCells& table, const TextContext& context) {
    ColumnGuess guess;
    ColumnChoice& choice = guess.choice;
    const auto& rows = table.rows;

    // Headers: the rows above the first event, or a first row with neither
    // a date nor a number.
    const std::size_t looked = std::min<std::size_t>(rows.size(), kHeaderRowsAtMost + 1);
    std::optional<std::size_t> firstEvent;
    for (std::size_t r = 0; r < looked && !firstEvent; ++r) {
        if (IsEventRow(rows[r], context)) firstEvent = r;
    }
    if (firstEvent) {
        choice.headerRows = static_cast<int>(*firstEvent);
    } else if (!rows.empty()) {
        const auto& first = rows.front();
        const bool plainTexts = std::none_of(first.begin(), first.end(), [&](const FileCell& c) {
            return IsDateCell(c, context) || IsNumberCell(c, context.settings);
        });
        // With no event row near the top, the first row is a header only when none of its cells
        // reads as a date or a number.
        choice.headerRows = plainTexts ? 1 : 0;
    }

    const std::vector<std::string> names = ColumnNames(table, choice.headerRows);
    std::vector<std::string> named(names.size());
    // Without header rows the names stay empty strings, which no header rule below matches, so
    // every choice rests on content alone.
    if (choice.headerRows > 0) {
        for (std::size_t c = 0; c < names.size(); ++c) named[c] = NameOf(names[c]);
    }
    const auto content =
        ContentOf(table, static_cast<std::size_t>(choice.headerRows), names.size(), context);
    const std::size_t columns = names.size();

    for (std::size_t c = 0; c < columns && !choice.date; ++c) {
        if (NamesDate(named[c])) choice.date = c;
    }
    for (std::size_t c = 0; c < columns && !choice.date; ++c) {
        if (content[c].allDates()) choice.date = c;
    }
    if (!choice.date && columns > 0) choice.date = 0;

    // A time of day of its own, only beside dates without one.
    if (content.empty() || content[*choice.date].datesWithTime == 0) {
        for (std::size_t pass = 0; pass < 2 && !choice.time; ++pass) {
            for (std::size_t c = 0; c < columns && !choice.time; ++c) {
                if (c == *choice.date || !content[c].allTimes()) continue;
                // The first pass takes an all-times column whose header names a time; the second
                // takes the first all-times column of any name.
                if (pass == 1 || NamesTime(named[c])) choice.time = c;
            }
        }
    }

    const auto taken = [&](std::size_t c) { return c == choice.date || c == choice.time; };
    // Row numbers counted in their cells are no values unless nothing else
    // could be: a table of a date and one more column has its values there.
    const bool onlyOneMore = columns == 2 && !choice.time;
    const auto running = [&](std::size_t c) {
        // A header such as «№» or «n» marks row numbers in every case; counting content does so
        // only when the table has more than a date and one other column.
        return NamesRunningNumber(named[c]) || (content[c].runningNumbers() && !onlyOneMore);
    };
    std::vector<std::size_t> byName;
    for (std::size_t c = 0; c < columns; ++c) {
        if (!taken(c) && NamesValue(named[c])) byName.push_back(c);
    }
    // A name that says value is taken at its word.
    if (byName.size() == 1) {
        choice.value = byName[0];
        return guess;
    }
    if (byName.size() > 1) {
        // Several columns named as values are not ranked: all are offered as candidates and no
        // value is chosen.
        guess.candidates = byName;
        guess.unclear = "значения событий могут быть в столбцах " + QuotedList(byName, names);
        return guess;
    }
    std::vector<std::size_t> numbers;
    std::vector<std::size_t> runningColumns;
    for (std::size_t c = 0; c < columns; ++c) {
        if (taken(c) || !content[c].mostlyNumbers()) continue;
        (running(c) ? runningColumns : numbers).push_back(c);
    }
    if (numbers.size() == 1) {
        choice.value = numbers[0];
        return guess;
    }
    if (numbers.size() > 1) {
        guess.candidates = numbers;
        guess.unclear = "числа есть в столбцах " + QuotedList(numbers, names) +
                        ", и по их заголовкам не видно, какой из них — значения событий";
        return guess;
    }
    // Beside the dates, the one other column, whatever it holds: its cells
    // that are no numbers are then named.
    if (onlyOneMore && !running(1 - *choice.date)) {
        choice.value = 1 - *choice.date;
        return guess;
    }
    guess.candidates = runningColumns;
    guess.unclear = runningColumns.empty()
                        ? "не найден столбец значений: в таблице нет столбца с числами"
                        : "не найден столбец значений: в столбце " +
                              QuotedList(runningColumns, names) +
                              " похоже, номера строк (1, 2, 3 …), а не значения";
    return guess;
}

ColumnResolution ResolveColumn(const std::string& given, const std::vector<std::string>& names) {
    const std::string list = "; столбцы таблицы: " + ColumnList(names);
    // A text of digits only is a column number counted from 1. Among five names "3" resolves to
    // index 2, while "0" or "6" gives the error with the column list.
    if (const auto number = WholeNumber(given)) {
        if (*number >= 1 && static_cast<std::size_t>(*number) <= names.size()) {
            return {static_cast<std::size_t>(*number - 1), {}};
        }
        return {std::nullopt,
                "столбца " + std::string(TrimBlanks(given)) + " в таблице нет" + list};
    }
    std::vector<std::size_t> matches;
    for (std::size_t c = 0; c < names.size(); ++c) {
        // Names match trimmed and without regard to case, as the guess compares headers; two equal
        // names leave only the number to tell them apart.
        if (NameOf(names[c]) == NameOf(given)) matches.push_back(c);
    }
    if (matches.size() == 1) return {matches[0], {}};
    if (matches.empty()) return {std::nullopt, "столбца «" + given + "» в таблице нет" + list};
    return {std::nullopt, "столбцов «" + given + "» несколько, укажите номер" + list};
}

}  // namespace torv::files
