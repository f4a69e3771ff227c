#include "files/excel_formats.h"

#include <string_view>

#include "text/format_notation.h"

namespace torv::files {
namespace {

/// A text that stands for itself, each of its characters (UTF-8 sequences)
/// escaped.
void AppendLiteralText(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        out += '\\';
        out.append(text.substr(i, n));
        i += n;
    }
}

/// The Excel code for a field of a format and how many characters it took
/// (0: no field starts there).
struct Code {
    std::string text;
    std::size_t taken;
};

/// Rewrites a date or time format of the regional settings' notation, read
/// as the window reads it. `codes` gives the Excel code for a run of a format
/// letter, or nothing when the letter is no field; `separator` stands for
/// `separatorText`.
template <class Codes>
std::string Rewrite(std::string_view format, char separator, std::string_view separatorText,
                    Codes codes) {
    std::string out;
    WalkFormat(
        format, separator, separatorText,
        [&](std::size_t i, std::size_t run) {
            const Code code = codes(format, i, run);
            out += code.text;
            return code.taken;
        },
        [&](std::string_view text) { AppendLiteralText(out, text); });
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
