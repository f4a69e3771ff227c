#pragma once

#include <exception>
#include <string>

class QString;

namespace torv {

/// Reports an error that ended a handler: a modal box owned by the
/// application, captioned with the application title, with the stop icon,
/// one OK button and the message followed by its period. Returns when the
/// user has closed it. A message too long to lay out at once (beyond
/// ElisionLimits) shows its beginning and end, and a second button opens
/// the whole text, selectable and copyable.
void ShowErrorReport(const std::string& message);

/// The message to report for whatever ended a handler: a calculation error's
/// own message, or one for any other failure (running out of memory, a fault
/// of the program), so that it is reported like any other instead of ending
/// the program.
std::string FailureMessage(std::exception_ptr error);

/// The application title derived from a program file's path: its name
/// without directory, cut at the first period, every letter after the first
/// in lower case (MYTOOL.V2.EXE gives Mytool).
QString ApplicationTitle(const QString& programPath);

/// The title of this program, from its file's name.
QString ApplicationTitleText();

}  // namespace torv
