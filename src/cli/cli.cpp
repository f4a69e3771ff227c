#include "cli.h"

#include <sstream>
#include <variant>

#include "calc/run/errors.h"
#include "calc/run/run_limits.h"
#include "calc/run/run_session.h"
#include "cli_options.h"
#include "input_reader.h"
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
    const CliOptions& options = std::get<CliOptions>(parsed);

    std::string readError;
    const auto data = options.file.empty() || options.file == "-"
                          ? ReadAll(in, readError)
                          : ReadFile(options.file, readError);
    if (!data) {
        err << "torv-cli: " << readError << "\n";
        return kExitUsage;
    }

    RunSession session({.threads = options.threads, .trig = options.trig});
    session.WriteTableHeaders();
    const auto lines = ReadInputRows(*data, session.InputTable(), readError, kInputCapacity);
    if (!lines) {
        err << "torv-cli: " << readError << "\n";
        return kExitUsage;
    }
    if (!options.count) {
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
        session.ConfirmInputCount(options.count ? *options.count : std::to_string(*lines));
        session.Run({options.endDate, options.threshold}, {options.settings, today});
    } catch (const Error& e) {
        err << ErrorBoxText(e.message()) << "\n";
        return kExitRunFailed;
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
