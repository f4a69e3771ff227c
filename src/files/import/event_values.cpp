/*
 * Reads dates and values written in more shapes than the window accepts, and hands each accepted
 * shape to the window's own readers. ReadEventDate tries a fixed ISO shape first, rewritten and
 * read with fixed settings. It then tries three numbers with one separator, read with the user's
 * settings but that separator, then a time of day alone. It keeps a date only when its text in the
 * user's settings reads back to the same bits. ReadEventValue rewrites a number as plain digits
 * with '.' before the fraction before parsing it, and TrimBlanks and BlankAt treat blanks, TABs
 * and both no-break spaces alike.
 */
#include "files/import/event_values.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "calc/base/errors.h"
#include "text/text_conversions.h"

namespace torv::files {
namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// The length of the blank or no-break space at `pos`, 0 when there is none.
std::size_t BlankAt(std::string_view text, std::size_t pos) {
    // A position at or past the end gives 0, so callers may ask past the text.
    if (pos >= text.size()) return 0;
    if (text[pos] == ' ' || text[pos] == '\t') return 1;
    if (text.substr(pos).starts_with(kNoBreakSpace)) return kNoBreakSpace.size();
    if (text.substr(pos).starts_with(kNarrowNoBreakSpace)) return kNarrowNoBreakSpace.size();
    return 0;
}

/// The number of digits at `pos`.
std::size_t DigitsAt(std::string_view text, std::size_t pos) {
    std::size_t n = 0;
    while (pos + n < text.size() && IsDigit(text[pos + n])) ++n;
    return n;
}

// Compares the bit patterns, so the value must come back exactly, and 0.0 and -0.0 differ.
bool SameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

const RegionalSettings& IsoSettings() {
    // ISO texts are read with these fixed settings, whatever the user's own are.
    static const RegionalSettings iso{.dateSeparator = "-",
                                      .timeSeparator = ":",
                                      .decimalSeparator = ".",
                                      .shortDateFormat = "yyyy-MM-dd",
                                      .longTimeFormat = "HH:mm:ss",
                                      .timeAMString = "",
                                      .timePMString = ""};
    return iso;
}

/// YYYY-MM-DD[(T| +)hh:mm[:ss]], rewritten with a blank before the time for
/// the window's own date reading; nothing when the text has another shape.
std::optional<std::string> IsoShape(std::string_view text) {
    // True only for exactly `count` digits at `pos`, so "20221-01-12" fails: five digits start the
    // text.
    auto digits = [&](std::size_t pos, std::size_t count) { return DigitsAt(text, pos) == count; };
    // The size is checked before text[4] and text[7] are read; the digit checks stop at the text's
    // end on their own.
    if (!(digits(0, 4) && text.size() >= 10 && text[4] == '-' && digits(5, 2) && text[7] == '-' &&
          digits(8, 2))) {
        return std::nullopt;
    }
    std::string shaped(text.substr(0, 10));
    std::size_t pos = 10;
    // A date alone, the first 10 characters, is returned as it stands.
    if (pos == text.size()) return shaped;
    if (text[pos] == 'T') {
        ++pos;
    } else if (text[pos] == ' ') {
        while (pos < text.size() && text[pos] == ' ') ++pos;
    } else {
        return std::nullopt;
    }
    const std::size_t timeStart = pos;
    // hh:mm, with the bound checked before text[pos + 2] is read.
    if (!(digits(pos, 2) && pos + 2 < text.size() && text[pos + 2] == ':' && digits(pos + 3, 2))) {
        return std::nullopt;
    }
    pos += 5;
    if (pos < text.size()) {
        // Seconds may only end the text: "10:30:05" passes, but "10:30Z" or "10:30:5" does not.
        if (!(text[pos] == ':' && digits(pos + 1, 2) && pos + 3 == text.size())) {
            return std::nullopt;
        }
    }
    // For example, "2022-01-12T10:30" becomes "2022-01-12 10:30".
    shaped += ' ';
    shaped += text.substr(timeStart);
    return shaped;
}

/// The separator of a date of three numbers separated alike by '.', '/' or
/// '-', followed by nothing or by blanks and a time; 0 for any other shape.
char LocalShape(std::string_view text) {
    std::size_t pos = 0;
    char separator = 0;
    for (int group = 0; group < 3; ++group) {
        const std::size_t n = DigitsAt(text, pos);
        // Each group is 1 to 4 digits, so "12.01.2022" passes, while "12.01-2022" fails because
        // the separators differ.
        if (n == 0 || n > 4) return 0;
        pos += n;
        if (group == 2) break;
        if (pos >= text.size()) return 0;
        const char c = text[pos];
        if (c != '.' && c != '/' && c != '-') return 0;
        if (separator != 0 && c != separator) return 0;
        separator = c;
        ++pos;
    }
    // Whatever follows the blank is not checked here; ReadDateText reads it as a time.
    if (pos != text.size() && text[pos] != ' ') return 0;
    return separator;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (const std::size_t n = BlankAt(text, 0)) text.remove_prefix(n);
    for (;;) {
        if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
        } else if (text.ends_with(kNoBreakSpace)) {
            text.remove_suffix(kNoBreakSpace.size());
        } else if (text.ends_with(kNarrowNoBreakSpace)) {
            text.remove_suffix(kNarrowNoBreakSpace.size());
        } else {
            return text;
        }
    }
}

Result<EventDate> ReadEventDate(std::string_view text, const TextContext& context) {
    text = TrimBlanks(text);
    if (text.empty()) return Failure{"нет даты"};
    std::optional<double> value;
    // ISO comes first: "2022-01-12" would also fit the local shape with '-', but would then be
    // read in the user's order of day, month and year.
    if (const auto iso = IsoShape(text)) {
        value = ReadDateText(*iso, IsoSettings(), context.today);
    } else if (const char separator = LocalShape(text)) {
        RegionalSettings local = context.settings;
        local.dateSeparator = std::string(1, separator);
        value = ReadDateText(text, local, context.today);
    } else if (IsDigit(text[0]) && text.find(context.settings.timeSeparator) != text.npos) {
        // A time of day alone is on day 0, as the window reads it typed.
        value = ReadDateText(text, context.settings, context.today);
    } else {
        return Failure{"не дата"};
    }
    if (!value) return Failure{"такой даты или времени нет"};
    // A date whose text in the user's format would read back as another value is refused rather
    // than changed.
    auto shown = DateTextReadingBack(*value, context.settings, context.today);
    if (!shown) {
        return Failure{"дата не записывается в формате " + context.settings.shortDateFormat +
                       " без потерь"};
    }
    return EventDate{*value, std::move(*shown)};
}

std::optional<std::string> DateTextReadingBack(double value, const RegionalSettings& settings,
                                               CivilDate today) {
    // The text is read back with the same settings and the same today that produced it.
    std::string text = DateTimeToText(value, settings);
    const auto back = ReadDateText(text, settings, today);
    if (!back || !SameBits(*back, value)) return std::nullopt;
    return text;
}

Result<EventValue> ReadEventValue(std::string_view text, const RegionalSettings& settings) {
    text = TrimBlanks(text);
    if (text.empty()) return Failure{"нет значения"};
    // Rewritten for the window's number reading with '.' before the fraction.
    std::string plain;
    std::size_t pos = 0;
    // A sign is taken only as the first character.
    if (text[0] == '+' || text[0] == '-') plain.push_back(text[pos++]);
    bool anyDigit = false;
    bool fraction = false;
    while (pos < text.size()) {
        const char c = text[pos];
        if (IsDigit(c)) {
            plain.push_back(c);
            anyDigit = true;
            ++pos;
        } else if ((c == '.' || c == ',') && !fraction) {
            plain.push_back('.');
            fraction = true;
            ++pos;
        } else if (const std::size_t blank = BlankAt(text, pos)) {
            // Only between two digits before the fraction.
            if (fraction || pos == 0 || !IsDigit(text[pos - 1]) ||
                !IsDigit(pos + blank < text.size() ? text[pos + blank] : ' ')) {
                return Failure{"не число"};
            }
            pos += blank;
        } else {
            break;
        }
    }
    if (!anyDigit) return Failure{"не число"};
    // An exponent needs at least one digit: "1,5e-3" becomes "1.5E-3", while "1e" fails.
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        plain.push_back('E');
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            plain.push_back(text[pos++]);
        const std::size_t n = DigitsAt(text, pos);
        if (n == 0) return Failure{"не число"};
        plain.append(text.substr(pos, n));
        pos += n;
    }
    if (pos != text.size()) return Failure{"не число"};
    // Only the decimal separator is set, as the rewritten text has no other separators.
    static const RegionalSettings point{.decimalSeparator = "."};
    long double read = 0;
    try {
        read = ParseNumberText(plain, point);
    } catch (const ConvertError&) {
        return Failure{"число вне допустимого диапазона"};
    }
    const auto value = static_cast<double>(read);
    if (!std::isfinite(value)) return Failure{"число вне допустимого диапазона"};
    // The text kept is the value's shortest text in the user's settings, not the cell's own.
    return EventValue{value, ShortestNumberText(value, settings)};
}

}  // namespace torv::files
