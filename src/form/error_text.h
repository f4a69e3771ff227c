#pragma once

#include <string>

#include "text/errors.h"

namespace torv {

/// The text the user reads for an error: for the calculation's refusals
/// and a stopped check on the history, written here from the error's kind
/// and numbers (the calculation names no control of the window); for every
/// other error its message. The window's error box, torv-cli and the check
/// on the history show it.
std::string ErrorText(const Error& error);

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

/// The error box's text of an error.
inline std::string ErrorBoxText(const Error& error) {
    return ErrorBoxText(ErrorText(error));
}

}  // namespace torv
