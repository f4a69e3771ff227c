/*
 * Builds RegionalSettings either from a locale's strftime date and time formats or from Windows
 * patterns, and finds the separator of a short date format. Windows patterns are first rewritten
 * as strftime formats by StrftimeOfWindowsPattern, so both paths end in
 * RegionalSettingsFromLanginfo. There, one FormatConverter per format translates conversions into
 * the d/M/y/H/h/m/s/AP notation and records the first literal that is neither a letter nor a digit
 * as the separator. A converter is fed through Convert and read only afterwards, through Format
 * and Separator.
 */
#include "text/regional_settings.h"

#include <string>
#include <string_view>
#include <utility>

#include "text/utf8.h"

namespace torv {
namespace {

// Only ASCII letters count, so the bytes of a multi-byte UTF-8 character are never quoted as
// pattern letters.
bool IsPatternLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Turns a strftime format into the d/M/y/H/h/m/s/AP notation and remembers
// the first literal character that is neither a letter nor a digit: the
// separator that the format uses. Conversions without a counterpart (names
// of days and months, week numbers...) are dropped.
class FormatConverter {
public:
    // standIn_ is the character the notation reads as the separator ('/' for dates, ':' for
    // times); Literal quotes it when the format's own separator is a different character.
    explicit FormatConverter(char separatorStandIn) : standIn_(separatorStandIn) {}

    void Convert(std::string_view format) {
        // Non-'%' bytes go to Literal one at a time. After '%' the GNU flags and the E/O modifiers
        // are skipped, and only '-' (no padding) is noted; the conversion letter then goes to
        // Conversion. For example, "%-d.%m.%Y" gives "d.MM.yyyy" with separator ".".
        for (std::size_t i = 0; i < format.size(); ++i) {
            const char c = format[i];
            if (c != '%') {
                Literal(format.substr(i, 1));
                continue;
            }
            ++i;
            bool unpadded = false;
            while (i < format.size() &&
                   (format[i] == '-' || format[i] == '_' || format[i] == '0' || format[i] == '^' ||
                    format[i] == '#' || format[i] == 'E' || format[i] == 'O')) {
                if (format[i] == '-') unpadded = true;
                ++i;
            }
            // A '%' at the end of the format, with or without flags, has no conversion letter and
            // is dropped.
            if (i == format.size()) break;
            Conversion(format[i], unpadded);
        }
    }

    std::string Format() const { return out_; }
    // The fallback applies only when no literal qualified, as in a format of bare conversions such
    // as "%d%m%Y".
    std::string Separator(const char* fallback) const {
        return separator_.empty() ? fallback : separator_;
    }

private:
    void Conversion(char c, bool unpadded) {
        // %e, %k and %l are space-padded in strftime and map to the single letter. Composite
        // conversions recurse through Convert, so their '/', '-', ':' or ' ' are literals that can
        // set the separator. Unknown conversions write nothing, so "%a %d" gives " dd" with
        // separator " ".
        switch (c) {
            case 'd':
                Field(unpadded ? "d" : "dd");
                break;
            case 'e':
                Field("d");
                break;
            case 'm':
                Field(unpadded ? "M" : "MM");
                break;
            case 'Y':
            case 'G':
                Field("yyyy");
                break;
            case 'y':
            case 'g':
                Field("yy");
                break;
            case 'H':
                Field(unpadded ? "H" : "HH");
                break;
            case 'k':
                Field("H");
                break;
            case 'I':
                Field(unpadded ? "h" : "hh");
                break;
            case 'l':
                Field("h");
                break;
            case 'M':
                Field(unpadded ? "m" : "mm");
                break;
            case 'S':
                Field(unpadded ? "s" : "ss");
                break;
            case 'p':
            case 'P':
                Field("AP");
                break;
            case 'D':
                Convert("%m/%d/%y");
                break;
            case 'F':
                Convert("%Y-%m-%d");
                break;
            case 'T':
                Convert("%H:%M:%S");
                break;
            case 'R':
                Convert("%H:%M");
                break;
            case 'r':
                Convert("%I:%M:%S %p");
                break;
            case 'n':
            case 't':
                Literal(" ");
                break;
            case '%':
                Literal("%");
                break;
            default:
                break;
        }
    }

    void Field(const char* pattern) { out_ += pattern; }

    // c is one byte of the format; a multi-byte character arrives byte by
    // byte and is copied as it is.
    void Literal(std::string_view c) {
        const auto byte = static_cast<unsigned char>(c[0]);
        const bool letterOrDigit =
            IsPatternLetter(c[0]) || (c[0] >= '0' && c[0] <= '9') || byte >= 0x80;
        if (!letterOrDigit && separator_.empty()) separator_ = std::string(c);
        // Letters and apostrophes are wrapped in double quotes so the notation reads them as text
        // and not as fields.
        if (IsPatternLetter(c[0]) || c[0] == '\'') {
            out_ += '"';
            out_ += c;
            out_ += '"';
        } else if (c[0] == standIn_ && !separator_.empty() && separator_[0] != standIn_) {
            // In the notation the stand-in means the separator, which this
            // format does not use: keep the character itself.
            out_ += "\"";
            out_ += c;
            out_ += "\"";
        } else {
            out_ += c;
        }
    }

    // out_ accumulates the notation across nested Convert calls. separator_ is set once, by the
    // first qualifying literal, and is never changed afterwards.
    char standIn_;
    std::string out_;
    std::string separator_;
};

}  // namespace

RegionalSettings RegionalSettingsFromLanginfo(std::string_view dateFormat,
                                              std::string_view timeFormat,
                                              std::string_view amString, std::string_view pmString,
                                              std::string_view radix) {
    RegionalSettings settings;
    FormatConverter date('/');
    date.Convert(dateFormat);
    settings.shortDateFormat = date.Format();
    settings.dateSeparator = date.Separator("/");
    FormatConverter time(':');
    time.Convert(timeFormat);
    settings.longTimeFormat = time.Format();
    settings.timeSeparator = time.Separator(":");
    settings.timeAMString = std::string(amString);
    settings.timePMString = std::string(pmString);
    // Every field of settings is overwritten. An empty radix falls back to ".", not to the
    // struct's default ",", while empty AM and PM markers are kept as given.
    settings.decimalSeparator = radix.empty() ? std::string(".") : std::string(radix);
    return settings;
}

namespace {

/// A Windows date or time pattern as the strftime format it stands for.
std::string StrftimeOfWindowsPattern(std::string_view pattern) {
    // The pattern is scanned in runs of one repeated character, and each run is mapped by its
    // length. Three or more y give %Y and shorter runs give %y; a single M, d, H, h, m or s gives
    // the unpadded '%-' form; any run of t gives one %p. For example, "M/d/yyyy h:mm tt" becomes
    // "%-m/%-d/%Y %-I:%M %p".
    std::string format;
    const auto literal = [&](char c) {
        // A literal '%' is doubled so that FormatConverter reads "%%" and turns it back into a
        // single plain '%'.
        if (c == '%') format += '%';
        format += c;
    };
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        switch (c) {
            case 'y':
                format += run >= 3 ? "%Y" : "%y";
                break;
            case 'M':
                format += run >= 2 ? "%m" : "%-m";
                break;
            case 'd':
                // Weekday names (ddd, dddd) have no place in the notation.
                if (run <= 2) format += run == 2 ? "%d" : "%-d";
                break;
            case 'H':
                format += run >= 2 ? "%H" : "%-H";
                break;
            case 'h':
                format += run >= 2 ? "%I" : "%-I";
                break;
            case 'm':
                format += run >= 2 ? "%M" : "%-M";
                break;
            case 's':
                format += run >= 2 ? "%S" : "%-S";
                break;
            case 't':
                format += "%p";
                break;
            case '\'': {
                // Quoted text runs to the next quote, and an unclosed quote takes the rest of the
                // pattern. Two adjacent quotes give empty text and write nothing. The continue
                // skips the run step because i has already moved past the quote.
                const auto close = pattern.find('\'', i + 1);
                const std::string_view text =
                    pattern.substr(i + 1, close == std::string_view::npos ? std::string_view::npos
                                                                          : close - i - 1);
                for (const char t : text) literal(t);
                i = close == std::string_view::npos ? pattern.size() : close + 1;
                continue;
            }
            default:
                // Any other character, letters included, is copied as it stands; FormatConverter
                // later quotes the letters so they stay literal.
                for (std::size_t k = 0; k < run; ++k) literal(c);
                break;
        }
        i += run;
    }
    return format;
}

}  // namespace

RegionalSettings RegionalSettingsFromWindowsPatterns(std::string_view shortDate,
                                                     std::string_view time,
                                                     std::string_view amString,
                                                     std::string_view pmString,
                                                     std::string_view decimal) {
    // Both patterns go through strftime, so their separators and quoting follow the same rules as
    // locale formats.
    return RegionalSettingsFromLanginfo(StrftimeOfWindowsPattern(shortDate),
                                        StrftimeOfWindowsPattern(time), amString, pmString,
                                        decimal);
}

std::string DateSeparatorOfFormat(std::string_view shortDateFormat) {
    // Decoding first lets a multi-byte separator come back whole. A character counts as a letter
    // when case mapping changes it, so digits, a quote or a letter without mapping is returned.
    // For example, "dd.MM.yyyy" gives "." and "yyyy" gives an empty string.
    for (const char32_t c : DecodeUtf8(shortDateFormat)) {
        const bool letter = ToLowerChar(c) != ToUpperChar(c) || (c >= U'a' && c <= U'z');
        if (!letter) return EncodeUtf8(std::u32string(1, c));
    }
    return std::string();
}

}  // namespace torv
