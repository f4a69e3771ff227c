#pragma once

#include <filesystem>

namespace torv::platform {

/// 0 when this process may create files in `folder`, else the errno value
/// that says why not: on POSIX systems access(W_OK)'s verdict; on Windows,
/// which keeps rights in access lists a process seldom may read, a folder
/// that is there and not marked read-only.
int FolderWriteError(const std::filesystem::path& folder);

}  // namespace torv::platform
