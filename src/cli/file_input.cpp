/*
 * Connects the command line to the window's file readers: it reads a session, decides whether
 * FILE's bytes are a table or TSV lines, and turns a table's cells into events. ReadsEventTable is
 * asked first. When it answers table, EventsOfTable starts from the importer's column guess and
 * puts any column flags over it. It then drops guessed columns that clash with another role and
 * refuses when no date or value column is left, before handing the choice to files::ReadEvents.
 */
#include "file_input.h"

#include <optional>

#include "files/file_bytes.h"
#include "files/import/column_guess.h"
#include "files/import/event_values.h"
#include "files/import/workbook.h"
#include "files/path_text.h"
#include "files/session_file.h"
#include "text/letter_case.h"
#include "text/text_conversions.h"

namespace torv::cli {

files::Result<FormTexts> ReadSessionFile(const std::string& path) {
    return files::ReadSessionFile(files::PathFromText(path), files::FileKinds::Readable);
}

std::string SessionCountText(const FormTexts& session) {
    // When the session has a confirmed count, it is printed as a decimal integer and takes the
    // place of the count field.
    return session.confirmedCount ? std::to_string(*session.confirmedCount) : session.count;
}

namespace {

/// The text before the first TAB of line `index` (0 the first) that holds
/// anything, and whether there is such a line.
std::optional<std::string_view> FirstFieldOfLine(std::string_view bytes, int index) {
    // Blank lines are skipped and do not count toward `index`, and a CR before the LF is dropped:
    // for "\nx\ty\r\nz", index 0 gives "x" and index 1 gives "z".
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        at = end + 1;
        if (files::TrimBlanks(line).empty()) continue;
        // With no TAB, find gives npos and substr keeps the whole line.
        if (index-- == 0) return line.substr(0, line.find('\t'));
    }
    return std::nullopt;
}

/// Not lines of "date TAB value" as typed: the first line starts with no
/// date (a header, or another separator), and more lines follow. A single
/// line stays a line, so that its date is refused as a run refuses it.
bool StartsWithHeader(std::string_view bytes, const TextContext& context) {
    const auto first = FirstFieldOfLine(bytes, 0);
    // All three conditions must hold: a first non-blank line, a second one, and a first field that
    // does not read as a date.
    return first && FirstFieldOfLine(bytes, 1) &&
           !ReadDateText(*first, context.settings, context.today);
}

}  // namespace

bool ReadsEventTable(const CliOptions& options, std::string_view bytes,
                     const TextContext& context) {
    switch (options.inputFormat) {
        case InputFormat::Csv:
            return true;
        case InputFormat::Tsv:
            return false;
        case InputFormat::ByName:
            break;
    }
    // Only the table importer merges events of one day, so asking for a merge makes the input a
    // table whatever its name.
    if (options.mergeSameDay != files::SameDayEvents::KeepAll) return true;
    // The name is lower-cased so that ".CSV" matches too. The content checks come after the name
    // checks, so a workbook or a table with a header is still read as a table under any name or
    // from standard input.
    const std::string name = ToLowerText(options.file);
    return name.ends_with(".csv") || name.ends_with(".xlsx") || name.ends_with(".ods") ||
           files::LooksLikeWorkbook(bytes) || StartsWithHeader(bytes, context);
}

files::Result<files::ImportedEvents> EventsOfTable(const files::FileCells& table,
                                                   const CliOptions& options,
                                                   const TextContext& context) {
    const std::string notImported(files::kTableNotImported);
    // The guess also settles the header rows, and the names are taken past them, so a flag that
    // gives a header's text is matched against those names.
    files::ColumnGuess guess = files::GuessColumns(table, context);
    files::ColumnChoice& choice = guess.choice;
    const auto names = files::ColumnNames(table, choice.headerRows);
    // Writes a resolved flag into its slot. An absent flag leaves the guess in place; a flag that
    // does not resolve gives a message naming the flag after kTableNotImported.
    const auto given = [&](const std::optional<std::string>& column, const char* flag,
                           std::optional<std::size_t>& slot) -> std::optional<std::string> {
        if (!column) return std::nullopt;
        const files::ColumnResolution resolved = files::ResolveColumn(*column, names);
        if (!resolved.column) return notImported + flag + ": " + resolved.failure;
        slot = resolved.column;
        return std::nullopt;
    };
    if (auto failure = given(options.dateColumn, "--date-column", choice.date))
        return files::Failure{*failure};
    if (auto failure = given(options.timeColumn, "--time-column", choice.time))
        return files::Failure{*failure};
    if (auto failure = given(options.valueColumn, "--value-column", choice.value))
        return files::Failure{*failure};
    // A column given for one role is not guessed for another.
    if (!options.valueColumn && (choice.value == choice.date || choice.value == choice.time))
        choice.value.reset();
    if (!options.dateColumn && choice.date == choice.value) choice.date.reset();
    if (!options.timeColumn && (choice.time == choice.date || choice.time == choice.value))
        choice.time.reset();
    if (!choice.date) {
        return files::Failure{notImported +
                              "не ясно, в каком столбце даты.\nУкажите его: --date-column; "
                              "столбцы таблицы: " +
                              files::ColumnList(names)};
    }
    if (!choice.value) {
        // The guess's own reason is used only when neither a date nor a time column was given;
        // otherwise a general sentence is used.
        const std::string why = guess.unclear && !options.dateColumn && !options.timeColumn
                                    ? *guess.unclear
                                    : "не ясно, в каком столбце значения";
        return files::Failure{notImported + why +
                              ".\nУкажите столбец значений: --value-column НОМЕР или "
                              "--value-column ЗАГОЛОВОК; столбцы таблицы: " +
                              files::ColumnList(names)};
    }
    return files::ReadEvents(table, {choice, options.mergeSameDay}, context);
}

}  // namespace torv::cli
