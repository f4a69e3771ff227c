#pragma once

#include <string>

namespace torv {

/// The text of the error box for an error's message: the message plus a
/// period, unless it is empty or already ends in a character whose code is
/// at most that of the period (a control character, the blank or a
/// punctuation mark). The command line prints the same text.
inline std::string ErrorBoxText(const std::string& message) {
    if (message.empty()) return message;
    const auto last = static_cast<unsigned char>(message.back());
    if (last <= '.') return message;
    return message + ".";
}

}  // namespace torv
