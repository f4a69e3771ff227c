/*
 * Turns the command line of torv-cli into one of three results: the run's options, a text to print
 * and exit on (help or version), or a usage error in Russian. ParseCliOptions builds a CLI11 app
 * whose help comes from HelpFormatter and whose checks give Russian messages, binds each option to
 * a CliOptions field or to a local string, and parses. It then turns those strings into enums,
 * thresholds and a plot size, and checks the rules CLI11 does not. SettingsFlags::Over lays the
 * regional flags that were given over a base RegionalSettings.
 */
#include "cli_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "calc/base/run_limits.h"
#include "files/result_export.h"
#include "text/letter_case.h"

namespace torv::cli {

namespace {

/// The number of characters of a UTF-8 text (its bytes that start one).
std::size_t CharacterCount(const std::string& text) {
    // A UTF-8 continuation byte has the form 10xxxxxx, so counting the other bytes counts
    // characters: "Дата" is 8 bytes and gives 4, and ASCII text gives its length.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

/// CLI11's help with our usage lines in place of its own, and its
/// headings in Russian.
class HelpFormatter : public CLI::Formatter {
public:
    // Each label call replaces a heading word CLI11 prints with a Russian one.
    HelpFormatter() {
        label("Options", "Параметры");
        label("Positionals", "Аргументы");
        label("REQUIRED", "обязательный");
        label("Excludes", "исключает");
        label("Needs", "требует");
        label("TEXT", "ТЕКСТ");
    }
    // The help begins with the usage lines alone, with no description above them.
    std::string make_description(const CLI::App*) const override { return std::string(); }
    // CLI11's generated usage and the app name it passes are ignored, so the help shows the same
    // lines as UsageText.
    std::string make_usage(const CLI::App*, std::string) const override {
        return UsageText() + "\n";
    }
    /// An option's line, its description in a column counted in characters
    /// (CLI11 counts bytes, which puts Cyrillic names out of line).
    std::string make_option(const CLI::Option* opt, bool positional) const override {
        // When the name leaves fewer than two spaces before the column, the description moves to
        // its own line. For example, a width of 20 is padded with 10 spaces, while a width of 29
        // (29 + 2 > 30) breaks the line and indents by 30.
        constexpr std::size_t kColumn = 30;
        std::string line = "  " + make_option_name(opt, positional) + make_option_opts(opt);
        const std::size_t width = CharacterCount(line);
        line += width + 2 > kColumn ? "\n" + std::string(kColumn, ' ')
                                    : std::string(kColumn - width, ' ');
        return line + make_option_desc(opt) + "\n";
    }
    /// The argument's name alone: what an option excludes or needs is
    /// said in its description where it matters.
    std::string make_option_opts(const CLI::Option* opt) const override {
        // FILE's option text is set to a single space, so it prints nothing here; other options
        // get " " plus their text, such as " ДАТА".
        const std::string& text = opt->get_option_text();
        return text.empty() || text == " " ? std::string() : " " + text;
    }
    std::string make_option_name(const CLI::Option* opt, bool positional) const override {
        // FILE is the only positional, and it shows as ФАЙЛ.
        return positional ? "ФАЙЛ" : CLI::Formatter::make_option_name(opt, positional);
    }
    std::string make_footer(const CLI::App* app) const override {
        // The extra newline leaves a blank line after the footer.
        return CLI::Formatter::make_footer(app) + "\n";
    }
};

/// The picture formats --plot writes, by the file name's extension.
bool IsPictureFileName(const std::string& path) {
    // If the last dot or slash is a slash, any dot belongs to a directory, so there is no
    // extension: "out.d/plot" gives false. "Plot.PNG" lowers to "png" and gives true.
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "png" || extension == "svg" || extension == "pdf";
}

constexpr int kMinPlotSide = 100;
constexpr int kMaxPlotSide = 8000;

/// "WxH" in pixels, each side kMinPlotSide..kMaxPlotSide.
std::optional<std::pair<int, int>> ParsePlotSize(const std::string& text) {
    // The first x or X splits the text: "1200x700" gives 1200 and 700. A second x lands in the
    // height and fails its digit check. The empty text left when --plot-size is absent has no x
    // and gives nullopt.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const auto side = [](std::string_view digits) -> std::optional<int> {
        // At most five digits keeps value * 10 far from int overflow before the range check.
        // Leading zeros pass, so "01200" reads as 1200.
        if (digits.empty() || digits.size() > 5) return std::nullopt;
        int value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        if (value < kMinPlotSide || value > kMaxPlotSide) return std::nullopt;
        return value;
    };
    const auto width = side(std::string_view(text).substr(0, x));
    const auto height = side(std::string_view(text).substr(x + 1));
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

/// The texts between blanks.
std::vector<std::string> SplitAtBlanks(const std::string& list) {
    std::vector<std::string> texts;
    std::size_t at = 0;
    // Runs of spaces and tabs are skipped: "4 4,5  5" gives "4", "4,5" and "5". When the last text
    // ends the string, end is npos, so substr takes the rest and the next search ends the loop. A
    // list of blanks alone gives no texts.
    while ((at = list.find_first_not_of(" \t", at)) != std::string::npos) {
        const std::size_t end = list.find_first_of(" \t", at);
        texts.push_back(list.substr(at, end - at));
        at = end;
    }
    return texts;
}

/// One of `choices`, said in Russian.
CLI::Validator OneOf(std::vector<std::string> choices) {
    // The empty string returned is CLI11's sign of a valid value. The validator's own description
    // is empty, so the help shows nothing of the check. A wrong value gives, for example, "нужно
    // tsv или json, а не «xml»".
    return CLI::Validator(
        [choices](std::string& value) {
            if (std::find(choices.begin(), choices.end(), value) != choices.end()) {
                return std::string();
            }
            std::string list;
            for (const std::string& c : choices) list += (list.empty() ? "" : " или ") + c;
            return "нужно " + list + ", а не «" + value + "»";
        },
        "");
}

/// A whole number from `low` to `high`, said in Russian.
CLI::Validator WholeNumberIn(long long low, long long high) {
    return CLI::Validator(
        [low, high](std::string& value) {
            // The whole text must be one number: std::from_chars rejects a leading '+' or blank,
            // trailing characters fail the end check, and values beyond long long give an error.
            long long number = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), number);
            if (error != std::errc() || end != value.data() + value.size() || number < low ||
                number > high) {
                return "нужно целое число от " + std::to_string(low) + " до " +
                       std::to_string(high) + ", а не «" + value + "»";
            }
            return std::string();
        },
        "");
}

/// The edits that turn `a` into `b` (Levenshtein's distance), in bytes.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // A single row is kept. Before the inner loop for a given i, row[j] is the distance from a's
    // first i-1 bytes to b's first j bytes, and diagonal carries the old row[j-1]. Cyrillic
    // letters count two edits each. For example, "--treshold" against "--threshold" gives 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

/// What is wrong with the arguments no option took: an unknown option named
/// alone, with the known one nearest to it where one is near (a typo), or
/// an argument too many.
std::string ExtraArgumentsMessage(const CLI::App& app, const std::vector<std::string>& extras) {
    // The first extra that starts with '-' and is longer than "-" (standard input) decides the
    // message, and any "=value" is dropped. A known name counts as near if its distance is at most
    // max(2, length / 3). For "--tresholds" (11 bytes) that limit is 3. Because the comparison is
    // strict, the first name found wins a tie. get_lnames gives names without dashes, hence "--".
    for (const std::string& extra : extras) {
        if (extra.size() < 2 || extra[0] != '-') continue;
        const std::string name = extra.substr(0, extra.find('='));
        std::string nearest;
        std::size_t best = std::max<std::size_t>(2, name.size() / 3) + 1;
        for (const CLI::Option* option : app.get_options()) {
            for (const std::string& known : option->get_lnames()) {
                const std::size_t distance = EditDistance(name, "--" + known);
                if (distance < best) {
                    best = distance;
                    nearest = "--" + known;
                }
            }
        }
        return "неизвестный параметр " + name +
               (nearest.empty() ? std::string() : "; может быть, " + nearest + "?");
    }
    // No extra looks like an option, so all of them are listed as surplus arguments.
    std::string list;
    for (const std::string& extra : extras) list += (list.empty() ? "" : " ") + extra;
    return "лишний аргумент: " + list + " (файл строк задается один)";
}

/// CLI11's message of a command line that does not parse, in Russian; our
/// validators' messages come through as they are.
std::string UsageMessage(const CLI::ParseError& e) {
    const std::string what = e.what();
    if (dynamic_cast<const CLI::ValidationError*>(&e)) return what;
    if (dynamic_cast<const CLI::ExcludesError*>(&e)) {
        // "A excludes B"
        std::string both = what;
        // Replaces the 10 characters of " excludes ", then shows the positional's name FILE as
        // ФАЙЛ, as the help does.
        if (const std::size_t at = both.find(" excludes "); at != std::string::npos) {
            both.replace(at, 10, " и ");
        }
        if (const std::size_t at = both.find("FILE"); at != std::string::npos)
            both.replace(at, 4, "ФАЙЛ");
        return both + " не задаются вместе";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        // The option's name is taken as the text before the first colon, or the whole message when
        // it has no colon.
        const std::size_t colon = what.find(':');
        return "после параметра " + what.substr(0, colon) + " нужно значение";
    }
    if (dynamic_cast<const CLI::ConversionError*>(&e)) return "значение не читается: " + what;
    return "неверная командная строка: " + what;
}

// The count is in characters, not bytes, so a separator written as one multibyte character passes.
const CLI::Validator kOneCharacter(
    [](std::string& value) {
        return CharacterCount(value) == 1 ? std::string() : "нужен ровно один символ";
    },
    "C");

}  // namespace

// Only flags that were given replace fields of base. A new short date format also brings its own
// separator, unless that separator comes out empty, which keeps base's. Because the explicit
// --date-separator is applied after this block, it wins over the format's separator.
RegionalSettings SettingsFlags::Over(RegionalSettings base) const {
    if (shortDateFormat) {
        base.shortDateFormat = *shortDateFormat;
        if (!dateSeparator) {
            const std::string separator = DateSeparatorOfFormat(base.shortDateFormat);
            if (!separator.empty()) base.dateSeparator = separator;
        }
    }
    if (dateSeparator) base.dateSeparator = *dateSeparator;
    if (timeSeparator) base.timeSeparator = *timeSeparator;
    if (decimalSeparator) base.decimalSeparator = *decimalSeparator;
    if (longTimeFormat) base.longTimeFormat = *longTimeFormat;
    if (am) base.timeAMString = *am;
    if (pm) base.timePMString = *pm;
    return base;
}

std::string VersionText() {
    // TORV_VERSION is joined to the literal at compile time, so it must expand to a string
    // literal.
    return "torv-cli " TORV_VERSION "\n";
}

// The end date is checked first, so when both are missing only it is named. One --threshold or a
// non-empty --thresholds list satisfies the second check.
std::optional<std::string> MissingRunFields(const CliOptions& options) {
    if (!options.endDate) return "нужен параметр --end-date";
    if (!options.threshold && options.thresholds.empty())
        return "нужен параметр --threshold или --thresholds";
    return std::nullopt;
}

std::string UsageText() {
    return "Использование: torv-cli --end-date ДАТА --threshold ПОРОГ [ПАРАМЕТРЫ] [ФАЙЛ]\n"
           "          или: torv-cli --session ФАЙЛ.torv [ПАРАМЕТРЫ]\n"
           "          или: torv-cli --help | --version\n";
}

// Options that must be checked after parsing are bound to local strings and turned into CliOptions
// fields at the end. Pointers to options are kept for the excludes and needs rules below.
ParsedCommandLine ParseCliOptions(const std::vector<std::string>& args) {
    CliOptions options;
    SettingsFlags& s = options.settingsFlags;

    CLI::App app("", "torv-cli");
    // The same options on every system: on Windows a file's path may start
    // with a slash too, which must not read as an option of the /x kind.
    app.allow_windows_style_options(false);
    app.footer(
        "Выполняет расчет прогноза окна torv по текстам из аргументов и файлу строк.\n"
        "Код завершения: 0 — расчет выполнен; 1 — расчет завершился ошибкой (ее текст в "
        "стандартном потоке ошибок); 2 — неверная командная строка, нечитаемые входные данные "
        "или файл --plot, --report либо --export, который не удалось записать.");
    app.formatter(std::make_shared<HelpFormatter>());
    // Arguments no option takes are told by our own message, which names an
    // unknown option alone and the one it is likely a typo of.
    app.allow_extras();
    // option_defaults applies to options added after it. That is why these lines, and the TakeLast
    // policy, come before the options.
    app.option_defaults()->always_capture_default(false)->group("Параметры");
    app.set_help_flag("-h,--help", "Показать эту справку и выйти")->group("Параметры");
    bool version = false;
    app.add_flag("--version", version, "Показать версию и выйти");
    // As command lines have it: of an option given twice the last counts.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    app.add_option("--end-date", options.endDate, "Дата окончания прогноза, как в окне")
        ->option_text("ДАТА");
    CLI::Option* threshold =
        app.add_option("--threshold", options.threshold, "Порог защиты от помех, как в окне")
            ->option_text("ПОРОГ");
    std::string thresholdList;
    CLI::Option* thresholds =
        app.add_option("--thresholds", thresholdList,
                       "Несколько порогов через пробел, например «4 4,5 5»: по расчету на каждый "
                       "в одном сеансе (уровни считаются один раз); результаты подряд, в JSON — "
                       "массивом")
            ->option_text("ПОРОГИ");
    // Giving both --threshold and --thresholds is a parse error.
    threshold->excludes(thresholds);
    app.add_option("--count", options.count,
                   "Количество вводных данных, как в окне (по умолчанию — все строки файла)")
        ->option_text("ЧИСЛО");
    CLI::Option* hindcast = app.add_flag(
        "--hindcast", options.hindcast,
        "Проверить прогноз на истории: прогнозы из прошлых точек по строкам до каждой, "
        "сравненные с событиями, которые пришли (в JSON — все оценки); не задается вместе с "
        "--thresholds, --plot, --report и --export");
    // needs makes --origins without --hindcast a parse error, as it does for --period, --tolerance
    // and --choose-threshold.
    app.add_option("--origins", options.origins,
                   "Для --hindcast: число точек проверки (по умолчанию 10)")
        ->check(WholeNumberIn(1, 100))
        ->needs(hindcast)
        ->option_text("K");
    app.add_option("--period", options.periodDays,
                   "Для --hindcast: дальность прогноза каждой точки в днях (по умолчанию — как у "
                   "окна прогноза); "
                   "период оценки обрывается у следующей точки")
        ->check(WholeNumberIn(2, kWindowCapacity - 1))
        ->needs(hindcast)
        ->option_text("ДНЕЙ");
    app.add_option("--tolerance", options.toleranceDays,
                   "Для --hindcast: допуск совпадения в днях, ± (по умолчанию 3)")
        ->check(WholeNumberIn(0, 3650))
        ->needs(hindcast)
        ->option_text("ДНЕЙ");
    app.add_flag("--choose-threshold", options.chooseThreshold,
                 "Для --hindcast: подобрать порог по первой половине точек проверки и оценить его "
                 "на второй")
        ->needs(hindcast);
    // The default string stays when --format is absent, and it is mapped to OutputFormat at the
    // end.
    std::string format = "tsv";
    app.add_option("--format", format, "tsv — таблица результатов; json — весь расчет")
        ->check(OneOf({"tsv", "json"}))
        ->option_text("tsv|json");
    app.add_option("--short-date-format", s.shortDateFormat,
                   "Краткий формат даты, например dd.MM.yyyy")
        ->option_text("ФОРМАТ");
    app.add_option("--date-separator", s.dateSeparator, "Разделитель даты")
        ->check(kOneCharacter)
        ->option_text("СИМВОЛ");
    app.add_option("--time-separator", s.timeSeparator, "Разделитель времени")
        ->check(kOneCharacter)
        ->option_text("СИМВОЛ");
    app.add_option("--decimal-separator", s.decimalSeparator, "Десятичный разделитель")
        ->check(kOneCharacter)
        ->option_text("СИМВОЛ");
    app.add_option("--long-time-format", s.longTimeFormat,
                   "Полный формат времени, например H:mm:ss")
        ->option_text("ФОРМАТ");
    app.add_option("--am", s.am, "Обозначение времени до полудня")->option_text("ТЕКСТ");
    app.add_option("--pm", s.pm, "Обозначение времени после полудня")->option_text("ТЕКСТ");
    app.add_option("--threads", options.threads,
                   "Число потоков расчета (по умолчанию — по одному на ядро)")
        ->check(WholeNumberIn(1, 256))
        ->option_text("N");
    // Like format, this string is mapped to TrigKernel only after parsing.
    std::string trig = "fast";
    app.add_option("--trig", trig,
                   "fast — синус и косинус torv (точнее половины единицы последнего разряда); "
                   "libm — функции библиотеки C, для сравнения")
        ->check(OneOf({"fast", "libm"}))
        ->option_text("fast|libm");
    app.add_option("--angle-memory", options.angleMemoryMiB,
                   "Память в МиБ, в которой расчет хранит синусы и косинусы, общие для его 20 "
                   "уровней, чтобы вычислять каждую пару один раз (по умолчанию 512; 0 — "
                   "вычислять каждую пару там, где она нужна)")
        ->check(WholeNumberIn(0, 1 << 20))
        ->option_text("MiB");
    app.add_option("--plot", options.plotFile,
                   "Записать график прогноза в файл: PNG, SVG или PDF по расширению имени")
        ->check(CLI::Validator(
            [](std::string& path) {
                return IsPictureFileName(path)
                           ? std::string()
                           : "имя файла графика должно оканчиваться на .png, .svg или .pdf";
            },
            ""))
        ->option_text("ФАЙЛ");
    app.add_option("--report", options.reportFile,
                   "Записать отчет о расчете в PDF: параметры, график прогноза и все события на "
                   "страницах A4, как при печати из окна")
        ->check(CLI::Validator(
            [](std::string& path) {
                // Lowering the case first lets ".PDF" pass as well.
                return ToLowerText(path).ends_with(".pdf")
                           ? std::string()
                           : "имя файла отчета должно оканчиваться на .pdf";
            },
            ""))
        ->option_text("ФАЙЛ.pdf");
    std::string plotSize;
    app.add_option("--plot-size", plotSize,
                   "Размер графика в пикселях, ширина x высота (по умолчанию 1200x700, для PDF — "
                   "страница A4)")
        ->check(CLI::Validator(
            [](std::string& text) {
                return ParsePlotSize(text) ? std::string()
                                           : "нужны ширина и высота в пикселях, от 100 до "
                                             "8000 каждая, например 1200x700";
            },
            ""))
        ->option_text("ШxВ");
    std::string inputFormat;
    app.add_option("--input-format", inputFormat,
                   "csv: ФАЙЛ — таблица событий (CSV, TSV, текст, книга .xlsx или .ods, как при "
                   "открытии в окне); tsv: строки «дата TAB значение» как есть (по умолчанию csv "
                   "для имен .csv, .xlsx, .ods, для книг и для файлов, первая строка которых "
                   "начинается не с даты, например с заголовка)")
        ->check(OneOf({"csv", "tsv"}))
        ->option_text("csv|tsv");
    app.add_option(
           "--date-column", options.dateColumn,
           "Столбец дат таблицы событий: номер с 1 или заголовок (по умолчанию угадывается)")
        ->option_text("СТОЛБЕЦ");
    app.add_option("--time-column", options.timeColumn,
                   "Столбец времени суток, если время записано отдельно от даты")
        ->option_text("СТОЛБЕЦ");
    app.add_option("--value-column", options.valueColumn,
                   "Столбец значений событий: номер с 1 или заголовок")
        ->option_text("СТОЛБЕЦ");
    app.add_option("--sheet", options.sheet, "Лист книги .xlsx или .ods (по умолчанию первый)")
        ->option_text("ИМЯ");
    std::string mergeSameDay = "keep";
    app.add_option("--merge-same-day", mergeSameDay,
                   "События одного дня таблицы, как в окне импорта: keep — оставить все (по "
                   "умолчанию), sum — сложить значения, max — взять наибольшее, first — взять "
                   "первое")
        ->check(OneOf({"keep", "sum", "max", "first"}))
        ->option_text("keep|sum|max|first");
    CLI::Option* session =
        app.add_option("--session", options.sessionFile,
                       "Выполнить сохраненный сеанс: тексты и региональные настройки из файла, "
                       "каждый флаг заменяет одно из них")
            ->option_text("ФАЙЛ.torv");
    app.add_option("--export", options.exportFile,
                   "Записать также результаты в файл: CSV, XLSX или календарь iCalendar (ICS) по "
                   "расширению имени")
        ->check(CLI::Validator(
            [](std::string& path) {
                // A path is accepted only when ExportFormatOf yields a format for its extension.
                return files::ExportFormatOf(path)
                           ? std::string()
                           : "имя файла результатов должно оканчиваться на .csv, .xlsx или .ics";
            },
            ""))
        ->option_text("ФАЙЛ");
    CLI::Option* file =
        app.add_option("FILE", options.file,
                       "Строки «дата TAB значение» или таблица событий (по умолчанию или -: "
                       "стандартный ввод)")
            ->option_text(" ");
    // --plot, --export and --report are named by string here because no pointer to them was kept.
    session->excludes(file);
    thresholds->excludes("--plot")->excludes("--export")->excludes("--report");
    hindcast->excludes(thresholds)->excludes("--plot")->excludes("--export")->excludes("--report");

    // CLI11 takes the arguments in reverse order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // CLI11 throws CallForHelp for -h/--help, and it is itself a ParseError, so it must be
        // caught first.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return HelpRequest{app.help()};
    } catch (const CLI::ParseError& e) {
        return UsageError{UsageMessage(e)};
    }
    // allow_extras leaves unknown options and surplus arguments here instead of throwing, so our
    // message can suggest a near option name.
    if (const std::vector<std::string> extras = app.remaining(); !extras.empty()) {
        return UsageError{ExtraArgumentsMessage(app, extras)};
    }
    // --version is answered only after the command line has parsed without errors or extras.
    if (version) return HelpRequest{VersionText()};
    options.thresholds = SplitAtBlanks(thresholdList);
    // A list such as " " that holds no threshold is rejected here, since CLI11 accepted it as
    // text.
    if (!thresholdList.empty() && options.thresholds.empty()) {
        return UsageError{"--thresholds: нужен хотя бы один порог"};
    }
    // Without --plot-size the empty string gives nullopt, which leaves the default size to the
    // caller.
    options.plotSize = ParsePlotSize(plotSize);
    // A named FILE may be a session, which brings the fields: known once
    // it is read. Standard input is not waited for when they are missing.
    if (options.sessionFile.empty() && (options.file.empty() || options.file == "-")) {
        if (auto missing = MissingRunFields(options)) return UsageError{std::move(*missing)};
    }
    if (!inputFormat.empty()) {
        // Without --input-format the field keeps its initial value.
        options.inputFormat = inputFormat == "csv" ? InputFormat::Csv : InputFormat::Tsv;
    }
    // OneOf has already limited the text to four choices, so anything other than sum, max or first
    // is "keep".
    options.mergeSameDay = mergeSameDay == "sum"     ? files::SameDayEvents::Sum
                           : mergeSameDay == "max"   ? files::SameDayEvents::Maximum
                           : mergeSameDay == "first" ? files::SameDayEvents::First
                                                     : files::SameDayEvents::KeepAll;
    // This tests the field after it was set, so it catches --input-format tsv as well as a Tsv
    // initial value.
    if (options.mergeSameDay != files::SameDayEvents::KeepAll &&
        options.inputFormat == InputFormat::Tsv) {
        return UsageError{
            "--merge-same-day объединяет события таблицы и не задается с --input-format tsv"};
    }
    // OneOf lets through only these two texts for each option, so the else branch is the default.
    options.format = format == "json" ? OutputFormat::Json : OutputFormat::Tsv;
    options.trig = trig == "libm" ? TrigKernel::Libm : TrigKernel::Fast;
    return options;
}

}  // namespace torv::cli
