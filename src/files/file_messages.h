#pragma once

#include <filesystem>
#include <string>

namespace torv::files {

/// A plain Russian reason for a failed system call on a file, from its errno:
/// the C library's own texts are English unless a translation is installed.
std::string SystemErrorText(int error);

#ifdef _WIN32
/// The errno value whose reason SystemErrorText gives for a Windows error
/// code (GetLastError); EIO for the rare others.
int ErrnoOfWindowsError(unsigned long error);
#endif

/// A file's name as messages show it: «name».
std::string QuotedFileName(const std::filesystem::path& path);

}  // namespace torv::files
