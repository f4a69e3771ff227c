#pragma once

#include <filesystem>
#include <string>

namespace torv::files {

/// A plain Russian reason for a failed system call on a file, from its errno:
/// the C library's own texts are English unless a translation is installed.
std::string SystemErrorText(int error);

/// A file's name as messages show it: «name».
std::string QuotedFileName(const std::filesystem::path& path);

}  // namespace torv::files
