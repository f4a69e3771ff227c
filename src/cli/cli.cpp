#include "cli.h"

#include <optional>
#include <sstream>
#include <variant>

#include "calc/run/errors.h"
#include "calc/run/run_limits.h"
#include "calc/run/run_session.h"
#include "cli_options.h"
#include "file_input.h"
#include "files/event_table.h"
#include "files/input_rows.h"
#include "files/result_export.h"
#include "files/session_settings.h"
#include "input_reader.h"
#include "plot_output.h"
#include "result_writer.h"
#include "ui/error_text.h"

namespace torv::cli {

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const RegionalSettings& defaults, CivilDate today) {
    const ParsedCommandLine parsed = ParseCliOptions(args, defaults);
    if (const auto* help = std::get_if<HelpRequest>(&parsed)) {
        out << help->text;
        return kExitOk;
    }
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        err << "torv-cli: " << usage->message << "\n" << UsageText();
        return kExitUsage;
    }
    CliOptions options = std::get<CliOptions>(parsed);

    // A saved session brings its texts and the settings they were typed in;
    // each flag still overrides one of them.
    std::optional<files::SessionTexts> saved;
    if (!options.sessionFile.empty()) {
        auto loaded = ReadSessionFile(options.sessionFile);
        if (!loaded) {
            err << "torv-cli: " << loaded.error() << "\n";
            return kExitUsage;
        }
        options = std::get<CliOptions>(ParseCliOptions(args, loaded->settings));
        saved = files::InCurrentSettings(std::move(loaded).value(), options.settings, today);
    }

    std::string readError;
    std::optional<std::string> data;
    if (!saved) {
        data = options.file.empty() || options.file == "-" ? ReadAll(in, readError)
                                                           : ReadFile(options.file, readError);
        if (!data) {
            err << "torv-cli: " << readError << "\n";
            return kExitUsage;
        }
    }

    RunSession session(
        {.threads = options.threads,
         .trig = options.trig,
         .angleMemoryBytes = static_cast<std::size_t>(options.angleMemoryMiB) << 20});
    session.WriteTableHeaders();
    std::optional<int32_t> lines;
    if (saved) {
        files::WriteSessionRows(*saved, session.InputTable());
    } else if (ReadsEventTable(options)) {
        const auto events = files::ReadEventTable(*data, {options.settings, today});
        if (!events) {
            err << "torv-cli: " << events.error() << "\n";
            return kExitUsage;
        }
        lines = files::WriteImportedRows(*events, session.InputTable());
    } else {
        lines = ReadInputRows(*data, session.InputTable(), readError, kInputCapacity);
        if (!lines) {
            err << "torv-cli: " << readError << "\n";
            return kExitUsage;
        }
    }
    if (!options.count && !saved) {
        // Without a count every line is an input row.
        if (*lines == 0) {
            err << "torv-cli: the input has no rows\n";
            return kExitUsage;
        }
        if (*lines > kInputCapacity) {
            err << "torv-cli: the input has " << *lines << " lines, more than the "
                << kInputCapacity << " input rows a run can read\n";
            return kExitUsage;
        }
    }

    try {
        const std::string count = options.count ? *options.count
                                  : saved       ? SessionCountText(*saved)
                                                : std::to_string(*lines);
        session.ConfirmInputCount(count);
        session.Run({options.endDate ? *options.endDate : saved->endDate,
                     options.threshold ? *options.threshold : saved->threshold},
                    {options.settings, today});
    } catch (const Error& e) {
        err << ErrorBoxText(e.message()) << "\n";
        return kExitRunFailed;
    }

    if (!options.plotFile.empty()) {
        if (const auto failure = WritePlotFile(session.Record(), options.plotFile,
                                               options.plotWidth, options.plotHeight)) {
            err << "torv-cli: " << *failure << "\n";
            return kExitUsage;
        }
    }

    if (!options.exportFile.empty()) {
        const auto exported = files::ExportResults(*session.Record(),
                                                   files::ExportHeadersOf(session),
                                                   options.exportFile);
        if (!exported) {
            err << "torv-cli: " << exported.error() << "\n";
            return kExitUsage;
        }
    }

    std::ostringstream text;
    if (options.format == OutputFormat::Json) {
        WriteJson(text, *session.Record());
    } else {
        WriteTsv(text, session.ResultTable());
    }
    out << text.str();
    out.flush();
    return kExitOk;
}

}  // namespace torv::cli
