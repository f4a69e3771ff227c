#pragma once

// Where a write on a POSIX system lands, found without letting the kernel
// follow any link on the way.

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "platform/atomic_replace.h"
#include "platform/file_descriptor.h"

namespace torv::platform {

/// The folder a write goes into, opened, and the name in it.
struct WriteDestination {
    FileDescriptor folder;
    std::string name;
    /// The file there now (never a link); none when the name is free.
    std::optional<struct stat> existing;
};

/// Walks `target` one name at a time from an open folder, reading every
/// symbolic link on the way itself (in a folder's part of the path as in the
/// last name), so that a link to a file not yet there leads to where the file
/// is made, as editors do. A link in a sticky folder anyone may write into
/// (/tmp) is followed only where Linux's fs.protected_symlinks would follow it,
/// whether or not the system has that switched on: when the link belongs to
/// the writer or to the folder's owner. Another user's link there is refused,
/// since whoever planted it chooses which of the writer's files is replaced.
/// The destination, or why the write is refused.
std::variant<WriteDestination, ReplaceFailure> FindWriteDestination(
    const std::filesystem::path& target);

}  // namespace torv::platform
