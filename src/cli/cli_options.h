#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "calc/text/regional_settings.h"
#include "calc/trig/sincos.h"

namespace torv::cli {

enum class OutputFormat { Tsv, Json };

struct CliOptions {
    std::string endDate;
    std::string threshold;
    std::optional<std::string> count;
    OutputFormat format = OutputFormat::Tsv;
    RegionalSettings settings;
    /// Empty or "-": standard input.
    std::string file;
    /// 0: all cores.
    int threads = 0;
    TrigKernel trig = TrigKernel::Fast;
};

/// A command line that does not parse: the message to print above the usage.
struct UsageError {
    std::string message;
};

/// --help was given: the text to print.
struct HelpRequest {
    std::string text;
};

using ParsedCommandLine = std::variant<CliOptions, UsageError, HelpRequest>;

/// Parses the arguments after the program name. Regional settings start from
/// `defaults` (the user's locale) and each flag overrides one of them; a short
/// date format given without a date separator brings its own.
ParsedCommandLine ParseCliOptions(const std::vector<std::string>& args,
                                  const RegionalSettings& defaults);

/// The usage lines printed below a usage error.
std::string UsageText();

}  // namespace torv::cli
