#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "text/regional_settings.h"

namespace torv::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRunFailed = 1;
inline constexpr int kExitUsage = 2;

/// The command-line front end: the window's run on texts given as arguments
/// and a file. `args` excludes the program name. The run fails as the window
/// would, with the error box's text on `err` and nothing on `out`.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const RegionalSettings& defaults, CivilDate today);

}  // namespace torv::cli
