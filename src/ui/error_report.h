#pragma once

#include <string>

class QString;

namespace torv {

/// Reports an error that ended a handler: a modal box owned by the
/// application, captioned with the application title, with the stop icon,
/// one OK button and the message followed by its period. Returns when the
/// user has closed it.
void ShowErrorReport(const std::string& message);

/// The application title: from the program file's name (see ApplicationTitle).
QString ApplicationTitleText();

}  // namespace torv
