#include "cli_options.h"

#include <charconv>

#include "calc/utf8.h"

namespace torv::cli {

namespace {

bool IsLetter(char32_t c) {
    return ToLowerChar(c) != ToUpperChar(c) || (c >= U'a' && c <= U'z');
}

/// The first character of a format that is not a letter, as a text.
std::string FirstNonLetter(const std::string& format) {
    for (char32_t c : DecodeUtf8(format)) {
        if (!IsLetter(c)) return EncodeUtf8(std::u32string(1, c));
    }
    return std::string();
}

bool IsOneCharacter(const std::string& text) {
    return DecodeUtf8(text).size() == 1;
}

}  // namespace

std::string UsageText() {
    return "usage: torv-cli --end-date TEXT --threshold TEXT [--count TEXT] [--format tsv|json]\n"
           "                [--short-date-format F] [--date-separator C] [--time-separator C]\n"
           "                [--decimal-separator C] [--long-time-format F] [--am TEXT] [--pm "
           "TEXT]\n"
           "                [--threads N] [--trig fast|libm] [FILE]\n"
           "       torv-cli --help\n";
}

std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args,
                                          const RegionalSettings& defaults, UsageError& error) {
    CliOptions options;
    options.settings = defaults;
    bool haveEndDate = false;
    bool haveThreshold = false;
    bool haveDateSeparator = false;
    bool haveShortDateFormat = false;
    bool haveFile = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-" || arg.empty() || arg[0] != '-') {
            if (haveFile) {
                error.message = "more than one input file given";
                return std::nullopt;
            }
            options.file = arg;
            haveFile = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> inlineValue;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 >= args.size()) {
                error.message = "missing value for " + name;
                return std::nullopt;
            }
            return args[++i];
        };
        auto character = [&](std::string& target) {
            auto v = value();
            if (!v) return false;
            if (!IsOneCharacter(*v)) {
                error.message = name + " takes exactly one character";
                return false;
            }
            target = *v;
            return true;
        };

        if (name == "--end-date") {
            auto v = value();
            if (!v) return std::nullopt;
            options.endDate = *v;
            haveEndDate = true;
        } else if (name == "--threshold") {
            auto v = value();
            if (!v) return std::nullopt;
            options.threshold = *v;
            haveThreshold = true;
        } else if (name == "--count") {
            auto v = value();
            if (!v) return std::nullopt;
            options.count = *v;
        } else if (name == "--format") {
            auto v = value();
            if (!v) return std::nullopt;
            if (*v == "tsv") {
                options.format = OutputFormat::Tsv;
            } else if (*v == "json") {
                options.format = OutputFormat::Json;
            } else {
                error.message = "unknown format '" + *v + "' (tsv or json)";
                return std::nullopt;
            }
        } else if (name == "--short-date-format") {
            auto v = value();
            if (!v) return std::nullopt;
            options.settings.shortDateFormat = *v;
            haveShortDateFormat = true;
        } else if (name == "--long-time-format") {
            auto v = value();
            if (!v) return std::nullopt;
            options.settings.longTimeFormat = *v;
        } else if (name == "--am") {
            auto v = value();
            if (!v) return std::nullopt;
            options.settings.timeAMString = *v;
        } else if (name == "--pm") {
            auto v = value();
            if (!v) return std::nullopt;
            options.settings.timePMString = *v;
        } else if (name == "--date-separator") {
            if (!character(options.settings.dateSeparator)) return std::nullopt;
            haveDateSeparator = true;
        } else if (name == "--time-separator") {
            if (!character(options.settings.timeSeparator)) return std::nullopt;
        } else if (name == "--decimal-separator") {
            if (!character(options.settings.decimalSeparator)) return std::nullopt;
        } else if (name == "--threads") {
            auto v = value();
            if (!v) return std::nullopt;
            int n = 0;
            const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            if (ec != std::errc() || end != v->data() + v->size() || n < 1 || n > 256) {
                error.message = "--threads takes a number from 1 to 256";
                return std::nullopt;
            }
            options.threads = n;
        } else if (name == "--trig") {
            auto v = value();
            if (!v) return std::nullopt;
            if (*v == "libm") {
                options.trig = TrigKernel::Libm;
            } else if (*v == "fast") {
                options.trig = TrigKernel::Fast;
            } else {
                error.message = "unknown sine/cosine '" + *v + "' (fast or libm)";
                return std::nullopt;
            }
        } else {
            error.message = "unknown option " + name;
            return std::nullopt;
        }
    }

    if (!haveEndDate || !haveThreshold) {
        error.message = "--end-date and --threshold are required";
        return std::nullopt;
    }
    if (haveShortDateFormat && !haveDateSeparator) {
        const std::string separator = FirstNonLetter(options.settings.shortDateFormat);
        if (!separator.empty()) options.settings.dateSeparator = separator;
    }
    return options;
}

}  // namespace torv::cli
