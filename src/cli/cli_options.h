#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "calc/trig/sincos.h"
#include "files/import/event_table.h"
#include "text/regional_settings.h"

namespace torv::cli {

enum class OutputFormat { Tsv, Json };

/// How FILE is read: ByName reads a name ending in .csv as a table of events
/// (the window's importer) and anything else as TSV lines.
enum class InputFormat { ByName, Tsv, Csv };

/// The regional settings given by flags: each one given replaces that of
/// the user's locale or of a session.
struct SettingsFlags {
    std::optional<std::string> shortDateFormat;
    std::optional<std::string> dateSeparator;
    std::optional<std::string> timeSeparator;
    std::optional<std::string> decimalSeparator;
    std::optional<std::string> longTimeFormat;
    std::optional<std::string> am;
    std::optional<std::string> pm;

    /// `base` with every flag given in place of its setting; a short date
    /// format given without a date separator brings its own.
    RegionalSettings Over(RegionalSettings base) const;
};

struct CliOptions {
    /// Given on the command line; without them the texts come from --session.
    std::optional<std::string> endDate;
    std::optional<std::string> threshold;
    /// --thresholds: one run for each, in this order; empty: one run with
    /// --threshold.
    std::vector<std::string> thresholds;
    std::optional<std::string> count;
    OutputFormat format = OutputFormat::Tsv;
    SettingsFlags settingsFlags;
    /// Empty or "-": standard input.
    std::string file;
    InputFormat inputFormat = InputFormat::ByName;
    /// A table's columns, each a number from 1 or a header's text; guessed
    /// when not given.
    std::optional<std::string> dateColumn;
    std::optional<std::string> timeColumn;
    std::optional<std::string> valueColumn;
    /// A workbook's sheet; empty: the first.
    std::string sheet;
    /// --merge-same-day: what a table's events of one day become, as the
    /// import dialog's choice; anything but keeping them reads FILE as a
    /// table.
    files::SameDayEvents mergeSameDay = files::SameDayEvents::KeepAll;
    /// --session: a saved session whose texts and settings the run takes;
    /// empty: none.
    std::string sessionFile;
    /// --export: where the results go as well, CSV or XLSX by the extension;
    /// empty: nowhere.
    std::string exportFile;
    /// 0: all cores.
    int threads = 0;
    TrigKernel trig = TrigKernel::Fast;
    /// --plot: where the picture of the Forecast view goes (PNG, SVG or PDF
    /// by the extension); empty: no picture.
    std::string plotFile;
    /// --plot-size, in pixels; none: the default picture, or an A4 page for
    /// a PDF.
    std::optional<std::pair<int, int>> plotSize;
    /// --report: where the printed report goes as PDF; empty: nowhere.
    std::string reportFile;
    /// --hindcast: check the forecast on the history instead of one run,
    /// from `origins` past origins, with periods of `periodDays` (none: the
    /// forecast window's length) and a tolerance of ±`toleranceDays`.
    bool hindcast = false;
    int origins = 10;
    std::optional<int> periodDays;
    int toleranceDays = 3;
    /// --choose-threshold: the threshold chosen on the earlier half of the
    /// origins and scored on the later half, besides the check.
    bool chooseThreshold = false;
    /// MiB of sine/cosine pairs a run may keep; 0: none.
    int angleMemoryMiB = 512;
};

/// A command line that does not parse: the message to print above the usage.
struct UsageError {
    std::string message;
};

/// --help or --version was given: the text to print.
struct HelpRequest {
    std::string text;
};

using ParsedCommandLine = std::variant<CliOptions, UsageError, HelpRequest>;

/// Parses the arguments after the program name. An option given more than
/// once takes its last value.
ParsedCommandLine ParseCliOptions(const std::vector<std::string>& args);

/// The usage lines printed below a usage error.
std::string UsageText();

/// What a run needs that neither the options nor a session give: the end
/// date and a threshold; nothing when both are given.
std::optional<std::string> MissingRunFields(const CliOptions& options);

/// What --version prints.
std::string VersionText();

}  // namespace torv::cli
