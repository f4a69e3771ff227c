#pragma once

#include <cstddef>
#include <string_view>

namespace torv {

/// The one reading of a date or time format of the regional settings'
/// notation, shared by everything that writes dates from it (the texts of
/// the window, the date formats of exported workbooks), so that they never
/// read a format differently. Walking `format` from its start:
/// - `separator` stands for `separatorText`;
/// - a text quoted with ' or " (to the same quote or the end) stands for
///   itself, without the quotes;
/// - `field(i, run)` is offered the field that may start at i, a run of `run`
///   equal characters, and returns how many characters it took, 0 where no
///   field starts;
/// - any other character (a whole UTF-8 sequence) stands for itself.
/// `literal(text)` receives, in order, every text that stands for itself.
template <class Field, class Literal>
void WalkFormat(std::string_view format, char separator, std::string_view separatorText,
                Field&& field, Literal&& literal) {
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == separator) {
            literal(separatorText);
            i += 1;
        } else if (c == '\'' || c == '"') {
            const std::size_t close = format.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? format.size() : close;
            literal(format.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? end : end + 1;
        } else {
            std::size_t run = 1;
            while (i + run < format.size() && format[i + run] == c) ++run;
            if (const std::size_t taken = field(i, run)) {
                i += taken;
            } else {
                std::size_t n = 1;
                while (i + n < format.size() &&
                       (static_cast<unsigned char>(format[i + n]) & 0xC0) == 0x80) {
                    ++n;
                }
                literal(format.substr(i, n));
                i += n;
            }
        }
    }
}

}  // namespace torv
