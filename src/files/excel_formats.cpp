#include "files/excel_formats.h"

#include <string_view>

namespace torv::files {
namespace {

/// One literal character (the UTF-8 sequence starting at i) escaped.
std::size_t AppendLiteral(std::string& out, std::string_view format, std::size_t i) {
    std::size_t n = 1;
    while (i + n < format.size() && (static_cast<unsigned char>(format[i + n]) & 0xC0) == 0x80) ++n;
    out += '\\';
    out.append(format.substr(i, n));
    return n;
}

void AppendLiteralText(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) i += AppendLiteral(out, text, i);
}

std::size_t RunLength(std::string_view format, std::size_t i) {
    std::size_t k = i;
    while (k < format.size() && format[k] == format[i]) ++k;
    return k - i;
}

/// The Excel code for a field of a format and how many characters it took
/// (0: no field starts there).
struct Code {
    std::string text;
    std::size_t taken;
};

/// Rewrites a date or time format of the regional settings' notation. `codes`
/// gives the Excel code for a run of a format letter, or nothing when the
/// letter is no field; `separator` stands for `separatorText`.
template <class Codes>
std::string Rewrite(std::string_view format, char separator, std::string_view separatorText,
                    Codes codes) {
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == separator) {
            AppendLiteralText(out, separatorText);
            ++i;
        } else if (c == '\'' || c == '"') {
            std::size_t k = i + 1;
            while (k < format.size() && format[k] != c) k += AppendLiteral(out, format, k);
            i = k < format.size() ? k + 1 : k;
        } else if (const Code code = codes(format, i, RunLength(format, i)); code.taken > 0) {
            out += code.text;
            i += code.taken;
        } else {
            i += AppendLiteral(out, format, i);
        }
    }
    return out;
}

std::string DateCodes(const RegionalSettings& settings) {
    return Rewrite(settings.shortDateFormat, '/', settings.dateSeparator,
                   [](std::string_view f, std::size_t i, std::size_t run) -> Code {
                       switch (f[i]) {
                           case 'd':
                               return {run >= 2 ? "dd" : "d", run};
                           case 'M':
                               return {run >= 2 ? "mm" : "m", run};
                           case 'y':
                               return {run <= 2 ? "yy" : "yyyy", run};
                           default:
                               return {"", 0};
                       }
                   });
}

std::string TimeCodes(const RegionalSettings& settings) {
    bool twelveHour = false;
    std::string out = Rewrite(settings.longTimeFormat, ':', settings.timeSeparator,
                              [&](std::string_view f, std::size_t i, std::size_t run) -> Code {
                                  switch (f[i]) {
                                      case 'H':
                                          return {run >= 2 ? "hh" : "h", run};
                                      case 'h':
                                          twelveHour = true;
                                          return {run >= 2 ? "hh" : "h", run};
                                      case 'm':
                                          return {run >= 2 ? "mm" : "m", run};
                                      case 's':
                                          return {run >= 2 ? "ss" : "s", run};
                                      default:
                                          break;
                                  }
                                  if (f.substr(i, 2) == "AP") return {"AM/PM", 2};
                                  return {"", 0};
                              });
    // A 12-hour clock without its marker would show the afternoon as the
    // morning.
    if (twelveHour && out.find("AM/PM") == std::string::npos) out += " AM/PM";
    return out;
}

}  // namespace

std::string ExcelDateFormat(const RegionalSettings& settings) {
    return DateCodes(settings);
}

std::string ExcelDateTimeFormat(const RegionalSettings& settings) {
    return DateCodes(settings) + "\\ " + TimeCodes(settings);
}

}  // namespace torv::files
