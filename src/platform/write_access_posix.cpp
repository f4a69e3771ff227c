/*
 * Lets access(W_OK) decide, checked with the real user ID; a refusal returns its errno.
 */
#include <unistd.h>

#include <cerrno>

#include "platform/write_access.h"

namespace torv::platform {

int FolderWriteError(const std::filesystem::path& folder) {
    return ::access(folder.c_str(), W_OK) == 0 ? 0 : errno;
}

}  // namespace torv::platform
