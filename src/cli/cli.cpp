#include "cli.h"

#include <memory>
#include <sstream>

#include "calc/errors.h"
#include "calc/phase_workers.h"
#include "calc/run_driver.h"
#include "calc/text_conversions.h"
#include "cli_options.h"
#include "input_reader.h"
#include "result_writer.h"

namespace torv::cli {

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const RegionalSettings& defaults, CivilDate today) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            out << UsageText();
            return kExitOk;
        }
    }
    UsageError usage;
    const auto options = ParseCliOptions(args, defaults, usage);
    if (!options) {
        err << "torv-cli: " << usage.message << "\n" << UsageText();
        return kExitUsage;
    }

    std::string readError;
    const auto data = options->file.empty() || options->file == "-"
                          ? ReadAll(in, readError)
                          : ReadFile(options->file, readError);
    if (!data) {
        err << "torv-cli: " << readError << "\n";
        return kExitUsage;
    }

    CellTable input(2, 5);
    CellTable encoded(1, 5);
    CellTable result(3, 2);
    WriteTableHeaders(input, encoded, result);
    const auto lines = ReadInputRows(*data, input, readError, kInputCapacity);
    if (!lines) {
        err << "torv-cli: " << readError << "\n";
        return kExitUsage;
    }
    if (!options->count) {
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

    auto store = std::make_unique<WorkStore>();
    PhaseWorkers workers(options->threads);
    RunContext context;
    context.trig = options->trig;
    context.workers = &workers;
    try {
        const std::string countText = options->count ? *options->count : std::to_string(*lines);
        ConfirmInputCount(*store, countText, input);
        PerformRun(*store, {options->endDate, options->threshold}, {input, encoded, result},
                   {options->settings, today}, context);
    } catch (const Error& e) {
        err << ErrorBoxText(e.message()) << "\n";
        return kExitRunFailed;
    }

    std::ostringstream text;
    if (options->format == OutputFormat::Json) {
        WriteJson(text, *store, encoded, result);
    } else {
        WriteTsv(text, result);
    }
    out << text.str();
    out.flush();
    return kExitOk;
}

}  // namespace torv::cli
