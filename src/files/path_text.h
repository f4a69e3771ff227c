#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace torv::files {

/// A path as UTF-8 text, for messages and for libraries that take a file's
/// name as UTF-8. On Windows, paths are UTF-16 and converting them through
/// the ANSI code page would lose every character outside it; elsewhere a
/// path's bytes are kept as they are.
std::string PathText(const std::filesystem::path& path);

/// The path that UTF-8 text (a command line's argument, a name the window
/// gives) names.
std::filesystem::path PathFromText(std::string_view text);

}  // namespace torv::files
