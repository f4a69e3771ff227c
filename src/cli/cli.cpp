#include "cli.h"

#include <optional>
#include <sstream>
#include <variant>

#include "calc/base/errors.h"
#include "calc/base/run_limits.h"
#include "calc/hindcast/hindcast.h"
#include "cli_options.h"
#include "conversion_hint.h"
#include "file_input.h"
#include "files/import/event_table.h"
#include "files/opened_input.h"
#include "files/path_text.h"
#include "files/result_export.h"
#include "files/session_format.h"
#include "files/session_settings.h"
#include "form/empty_result.h"
#include "form/error_text.h"
#include "form/hindcast_text.h"
#include "form/run_form.h"
#include "form/same_day.h"
#include "form/work_document.h"
#include "hindcast_output.h"
#include "input_reader.h"
#include "plot_output.h"
#include "result_writer.h"
#include "text/russian_plural.h"
#include "text/table_headers.h"

namespace torv::cli {

namespace {

/// A command line's inputs, read: a session's texts, a table of events
/// (its values and their texts), or the lines of a TSV input.
struct CliInputs {
    RegionalSettings settings;
    std::optional<FormTexts> session;
    std::optional<files::ImportedEvents> events;
    std::optional<std::string> lines;
};

/// A saved session brings its texts and the settings they were typed in;
/// each flag still overrides one of them.
void TakeSession(FormTexts session, const CliOptions& options, CivilDate today, CliInputs& inputs) {
    inputs.settings = options.settingsFlags.Over(session.settings);
    inputs.session = files::InCurrentSettings(std::move(session), inputs.settings, today);
}

/// Reads what a run takes: the session, the table of events or the TSV
/// lines. Nothing, with the message on `err`, when they cannot be read.
std::optional<CliInputs> ReadInputs(const CliOptions& options, std::istream& in, std::ostream& err,
                                    const RegionalSettings& defaults, CivilDate today) {
    CliInputs inputs;
    if (!options.sessionFile.empty()) {
        auto loaded = ReadSessionFile(options.sessionFile);
        if (!loaded) {
            err << "torv-cli: " << loaded.error() << "\n";
            return std::nullopt;
        }
        TakeSession(std::move(loaded).value(), options, today, inputs);
        return inputs;
    }
    inputs.settings = options.settingsFlags.Over(defaults);

    files::Result<std::string> data =
        options.file.empty() || options.file == "-" ? ReadAll(in) : ReadFile(options.file);
    if (!data) {
        err << "torv-cli: " << data.error() << "\n";
        return std::nullopt;
    }
    // A session or a table, told by the content as the window tells it.
    const TextContext context{inputs.settings, today};
    if (files::LooksLikeSession(*data) || ReadsEventTable(options, *data, context)) {
        auto opened =
            files::OpenInput(files::PathFromText(options.file.empty() ? "-" : options.file), *data,
                             {.text = {}, .sheet = options.sheet});
        if (!opened) {
            err << "torv-cli: " << opened.error() << "\n";
            return std::nullopt;
        }
        if (opened->session) {
            TakeSession(std::move(*opened->session), options, today, inputs);
            return inputs;
        }
        auto events = EventsOfTable(opened->table->table, options, context);
        if (!events) {
            err << "torv-cli: " << events.error() << "\n";
            return std::nullopt;
        }
        inputs.events = std::move(events).value();
        return inputs;
    }
    inputs.lines = std::move(data).value();
    return inputs;
}

/// The TSV lines into the input table: line r becomes row r. Their number,
/// or nothing with the message on `err` when they are no input rows.
std::optional<int32_t> WriteLines(const CliOptions& options, const std::string& data,
                                  CellTable& input, std::ostream& err) {
    const auto lines = ReadInputRows(data, input, kInputCapacity);
    if (!lines) {
        err << "torv-cli: " << lines.error() << "\n";
        return std::nullopt;
    }
    // Without a count every line is an input row.
    if (!options.count && *lines == 0) {
        err << "torv-cli: во входных данных нет ни одной строки\n";
        return std::nullopt;
    }
    if (!options.count && *lines > kInputCapacity) {
        err << "torv-cli: во входных данных " << CountOf(*lines, nouns::kLine)
            << ", а расчет читает не больше " << CountOf(kInputCapacity, nouns::kRow)
            << " вводных данных\n";
        return std::nullopt;
    }
    return *lines;
}

/// The texts of a run into the form as the window would hold them; the
/// rows of a table of events when the run takes its values, unless a count
/// chooses among its rows as in the window.
std::optional<std::vector<InputRow>> FillForm(const CliOptions& options, const CliInputs& inputs,
                                              int32_t lines,
                                              const std::optional<std::string>& threshold,
                                              RunForm& form) {
    if (inputs.session) form.SetTexts(*inputs.session);
    if (options.endDate) form.SetEndDateText(*options.endDate);
    if (threshold) form.SetThresholdText(*threshold);
    if (inputs.events && !options.count) return files::InputRowsOf(*inputs.events);
    if (inputs.events) form.SetInputRows(files::RowTextsOf(*inputs.events));
    form.ConfirmInputCount(options.count    ? *options.count
                           : inputs.session ? SessionCountText(*inputs.session)
                                            : std::to_string(lines));
    return std::nullopt;
}

/// The run the window would make of the same texts; a table of events runs
/// on its values, unless a count chooses among its rows as in the window.
void RunOnInputs(const CliOptions& options, const CliInputs& inputs, int32_t lines,
                 const std::optional<std::string>& threshold, RunForm& form, CivilDate today,
                 std::ostream* warnings) {
    // Several events on one day are told, and the run goes on.
    const auto warn = [&](const RunInput& input) {
        const auto warning = SameDayWarning(input, form.Settings());
        if (warning && warnings) {
            *warnings << "torv-cli: предупреждение: " << *warning
                      << ": --merge-same-day sum, max или first\n";
        }
        return true;
    };
    if (const auto rows = FillForm(options, inputs, lines, threshold, form)) {
        form.RunRows(*rows, today, {}, warn);
    } else {
        form.Run(today, {}, warn);
    }
}

/// --hindcast: the check on the history of what a run would read.
std::string HindcastOnInputs(const CliOptions& options, const CliInputs& inputs, int32_t lines,
                             RunForm& form, CivilDate today, std::ostream& err) {
    const auto rows = FillForm(options, inputs, lines, options.threshold, form);
    const RunInput input = form.ReadInput(today, form.ThresholdText(), rows ? &*rows : nullptr);
    HindcastOptions hindcast;
    hindcast.origins = options.origins;
    hindcast.toleranceDays = options.toleranceDays;
    hindcast.periodDays = options.periodDays;
    const HindcastResult result =
        RunHindcast(input, hindcast,
                    {.trig = options.trig,
                     .angleMemoryBytes = static_cast<std::size_t>(options.angleMemoryMiB) << 20},
                    options.threads);
    if (const std::string shortfall = HindcastShortfall(result.plan); !shortfall.empty()) {
        err << "torv-cli: предупреждение: " << shortfall << "\n";
    }
    std::optional<ThresholdChoice> choice;
    if (options.chooseThreshold) {
        choice = ChooseThreshold(result, options.toleranceDays, options.threads);
        if (!choice) {
            err << "torv-cli: предупреждение: порог не подобрать: нужны хотя бы две точки "
                   "проверки и прогноз хотя бы с одним максимумом\n";
        }
    }
    std::ostringstream text;
    if (options.format == OutputFormat::Json) {
        WriteHindcastJson(text, result, choice, form.Settings());
    } else {
        WriteHindcastTsv(text, result, choice, options.toleranceDays, form.Settings());
    }
    return std::move(text).str();
}

/// The output of a completed run: its result table as a window that made
/// only this run shows it, or its JSON document.
std::string RunText(const CliOptions& options, const RunForm& form) {
    const RunRecord& record = *form.Session().Record();
    std::ostringstream text;
    if (options.format == OutputFormat::Json) {
        WriteJson(text, record, form.Settings());
    } else {
        CellTable result(3, 2);
        for (int col = 0; col < 3; ++col) result.SetCell(col, 0, std::string(kResultHeaders[col]));
        WriteResultRows(record, result, form.Settings());
        WriteTsv(text, result);
    }
    return std::move(text).str();
}

/// Where the rows come from: the session or table file, or standard input.
InputOrigin OriginOf(const CliOptions& options) {
    if (!options.sessionFile.empty())
        return {InputOrigin::Session,
                files::PathText(files::PathFromText(options.sessionFile).filename())};
    if (options.file.empty() || options.file == "-") return {InputOrigin::StandardInput, {}};
    return {InputOrigin::Table, files::PathText(files::PathFromText(options.file).filename())};
}

/// What exports and reports say of the run: every output names its source
/// alike.
files::RunFacts RunFactsOf(const CliOptions& options) {
    return {OriginText(OriginOf(options)), TORV_VERSION};
}

/// The picture and the export of a completed run; the status.
int WriteFiles(const CliOptions& options, const RunForm& form, std::ostream& err) {
    const std::shared_ptr<const RunRecord> record = form.Session().Record();
    if (!options.plotFile.empty()) {
        if (const auto drawn =
                WritePlotFile(record, form.Settings(), options.plotFile, options.plotSize);
            !drawn) {
            err << "torv-cli: " << drawn.error() << "\n";
            return kExitUsage;
        }
    }
    if (!options.reportFile.empty()) {
        if (const auto written =
                WriteReportFile(record, form.Settings(), RunFactsOf(options), options.reportFile);
            !written) {
            err << "torv-cli: " << written.error() << "\n";
            return kExitUsage;
        }
    }
    if (!options.exportFile.empty()) {
        const auto exported =
            files::ExportResults(*record, files::WindowExportHeaders(), form.Settings(),
                                 RunFactsOf(options), files::PathFromText(options.exportFile));
        if (!exported) {
            err << "torv-cli: " << exported.error() << "\n";
            return kExitUsage;
        }
    }
    return kExitOk;
}

/// Why the run just made found no event, on standard error: its output
/// alone would be a header and an empty row.
void TellEmptyResult(const RunForm& form, std::ostream& err) {
    if (const auto why = EmptyResultText(*form.Session().Record(), form.Settings())) {
        err << "torv-cli: " << *why << "\n";
    }
}

/// --thresholds: the runs of each threshold in one form, so that the levels
/// are computed once; their outputs one after the other, each as a run of
/// its own prints it (a JSON array of the documents; TSV blocks, each under
/// a line that names its threshold).
std::string RunEachThreshold(const CliOptions& options, const CliInputs& inputs, int32_t lines,
                             RunForm& form, CivilDate today, std::ostream& err) {
    const bool json = options.format == OutputFormat::Json;
    std::string text = json ? "[\n" : "";
    for (std::size_t i = 0; i < options.thresholds.size(); ++i) {
        RunOnInputs(options, inputs, lines, options.thresholds[i], form, today,
                    i == 0 ? &err : nullptr);
        TellEmptyResult(form, err);
        if (json) {
            if (i > 0) text += ",\n";
            std::string document = RunText(options, form);
            document.pop_back();  // its line end, before the separator
            text += document;
        } else {
            text += "Порог защиты от помех: " + options.thresholds[i] + "\n";
            text += RunText(options, form);
        }
    }
    if (json) text += "\n]\n";
    return text;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const RegionalSettings& defaults, CivilDate today) {
    const ParsedCommandLine parsed = ParseCliOptions(args);
    if (const auto* help = std::get_if<HelpRequest>(&parsed)) {
        out << help->text;
        return kExitOk;
    }
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        err << "torv-cli: " << usage->message << "\n" << UsageText();
        return kExitUsage;
    }
    const CliOptions& options = std::get<CliOptions>(parsed);

    const std::optional<CliInputs> inputs = ReadInputs(options, in, err, defaults, today);
    if (!inputs) return kExitUsage;
    if (const auto missing = inputs->session ? std::nullopt : MissingRunFields(options)) {
        err << "torv-cli: " << *missing << "\n" << UsageText();
        return kExitUsage;
    }

    RunForm form(inputs->settings,
                 {.threads = options.threads,
                  .trig = options.trig,
                  .angleMemoryBytes = static_cast<std::size_t>(options.angleMemoryMiB) << 20});
    form.WriteTableHeaders();
    std::optional<int32_t> lines = 0;
    if (inputs->lines) lines = WriteLines(options, *inputs->lines, form.InputTable(), err);
    if (!lines) return kExitUsage;
    std::string text;
    try {
        if (options.hindcast) {
            text = HindcastOnInputs(options, *inputs, *lines, form, today, err);
        } else if (options.thresholds.empty()) {
            RunOnInputs(options, *inputs, *lines, options.threshold, form, today, &err);
            TellEmptyResult(form, err);
            text = RunText(options, form);
        } else {
            text = RunEachThreshold(options, *inputs, *lines, form, today, err);
        }
    } catch (const Error& e) {
        err << "torv-cli: " << ErrorBoxText(e) << "\n";
        if (const std::string hint = ConversionHint(e, form.Settings()); !hint.empty()) {
            err << "torv-cli: " << hint << "\n";
        }
        return kExitRunFailed;
    }
    if (const int status = WriteFiles(options, form, err); status != kExitOk) return status;
    out << text;
    out.flush();
    return kExitOk;
}

}  // namespace torv::cli
