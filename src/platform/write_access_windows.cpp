/*
 * Judges write access from attributes alone: a missing folder or one marked read-only gives
 * EACCES, and any other folder gives 0.
 */
#include <windows.h>

#include <cerrno>

#include "platform/write_access.h"

namespace torv::platform {

int FolderWriteError(const std::filesystem::path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    const bool writable =
        attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
    return writable ? 0 : EACCES;
}

}  // namespace torv::platform
