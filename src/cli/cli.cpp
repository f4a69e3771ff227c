#include "cli.h"

#include <optional>
#include <sstream>
#include <variant>

#include "calc/base/errors.h"
#include "calc/base/run_limits.h"
#include "calc/text/russian_plural.h"
#include "cli_options.h"
#include "file_input.h"
#include "files/event_table.h"
#include "files/result_export.h"
#include "files/session_settings.h"
#include "form/error_text.h"
#include "form/run_form.h"
#include "input_reader.h"
#include "plot_output.h"
#include "result_writer.h"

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

/// Reads what a run takes: the session, the table of events or the TSV
/// lines. Nothing, with the message on `err`, when they cannot be read.
std::optional<CliInputs> ReadInputs(const CliOptions& options, std::istream& in, std::ostream& err,
                                    const RegionalSettings& defaults, CivilDate today) {
    CliInputs inputs;
    // A saved session brings its texts and the settings they were typed in;
    // each flag still overrides one of them.
    if (!options.sessionFile.empty()) {
        auto loaded = ReadSessionFile(options.sessionFile);
        if (!loaded) {
            err << "torv-cli: " << loaded.error() << "\n";
            return std::nullopt;
        }
        inputs.settings = options.settingsFlags.Over(loaded->settings);
        inputs.session =
            files::InCurrentSettings(std::move(loaded).value(), inputs.settings, today);
        return inputs;
    }
    inputs.settings = options.settingsFlags.Over(defaults);

    std::string readError;
    const std::optional<std::string> data = options.file.empty() || options.file == "-"
                                                ? ReadAll(in, readError)
                                                : ReadFile(options.file, readError);
    if (!data) {
        err << "torv-cli: " << readError << "\n";
        return std::nullopt;
    }
    if (ReadsEventTable(options)) {
        auto events = files::ReadEventTable(*data, {inputs.settings, today});
        if (!events) {
            err << "torv-cli: " << events.error() << "\n";
            return std::nullopt;
        }
        inputs.events = std::move(events).value();
        return inputs;
    }
    inputs.lines = std::move(data);
    return inputs;
}

/// The TSV lines into the input table: line r becomes row r. Their number,
/// or nothing with the message on `err` when they are no input rows.
std::optional<int32_t> WriteLines(const CliOptions& options, const std::string& data,
                                  CellTable& input, std::ostream& err) {
    std::string readError;
    const auto lines = ReadInputRows(data, input, readError, kInputCapacity);
    if (!lines) {
        err << "torv-cli: " << readError << "\n";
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
    return lines;
}

/// The run the window would make of the same texts; a table of events runs
/// on its values, unless a count chooses among its rows as in the window.
void RunOnInputs(const CliOptions& options, const CliInputs& inputs, int32_t lines, RunForm& form,
                 CivilDate today) {
    if (inputs.session) form.SetTexts(*inputs.session);
    if (options.endDate) form.SetEndDateText(*options.endDate);
    if (options.threshold) form.SetThresholdText(*options.threshold);
    if (inputs.events && !options.count) {
        form.RunRows(files::InputRowsOf(*inputs.events), today);
        return;
    }
    if (inputs.events) form.SetInputRows(files::RowTextsOf(*inputs.events));
    form.ConfirmInputCount(options.count    ? *options.count
                           : inputs.session ? SessionCountText(*inputs.session)
                                            : std::to_string(lines));
    form.Run(today);
}

/// The picture, the export and the output of a completed run; the status.
int WriteOutputs(const CliOptions& options, const RunForm& form, std::ostream& out,
                 std::ostream& err) {
    const std::shared_ptr<const RunRecord> record = form.Session().Record();
    if (!options.plotFile.empty()) {
        if (const auto failure = WritePlotFile(record, form.Settings(), options.plotFile,
                                               options.plotWidth, options.plotHeight)) {
            err << "torv-cli: " << *failure << "\n";
            return kExitUsage;
        }
    }
    if (!options.exportFile.empty()) {
        const auto exported = files::ExportResults(*record, files::WindowExportHeaders(),
                                                   form.Settings(), options.exportFile);
        if (!exported) {
            err << "torv-cli: " << exported.error() << "\n";
            return kExitUsage;
        }
    }
    std::ostringstream text;
    if (options.format == OutputFormat::Json) {
        WriteJson(text, *record, form.Settings());
    } else {
        WriteTsv(text, form.ResultTable());
    }
    out << text.str();
    out.flush();
    return kExitOk;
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

    RunForm form(inputs->settings,
                 {.threads = options.threads,
                  .trig = options.trig,
                  .angleMemoryBytes = static_cast<std::size_t>(options.angleMemoryMiB) << 20});
    form.WriteTableHeaders();
    std::optional<int32_t> lines = 0;
    if (inputs->lines) lines = WriteLines(options, *inputs->lines, form.InputTable(), err);
    if (!lines) return kExitUsage;
    try {
        RunOnInputs(options, *inputs, *lines, form, today);
    } catch (const Error& e) {
        err << ErrorBoxText(e.message()) << "\n";
        return kExitRunFailed;
    }
    return WriteOutputs(options, form, out, err);
}

}  // namespace torv::cli
