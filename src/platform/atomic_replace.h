#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace torv::platform {

// A file replaced whole: the new content goes into a temporary file that
// only this process can reach, is flushed to the disk and then takes the
// target's place, so the target is either the old file or the whole new
// one, whatever happens meanwhile. On POSIX systems the temporary file is
// made in a private folder (mode 0700) beside the target and reached through
// the folder's descriptor, the target is found name by name with links
// followed as the kernel's rule for sticky folders allows
// (write_destination_posix.h), and the new file gets the old one's
// permission bits, owner and group; on Windows it is a new file under a
// fresh name beside the target, which ReplaceFileW puts in its place with
// the target's attributes and access rights. The temporary file is removed
// on every failure and when the filler throws (the exception goes on).

/// Why a replace did not happen; the caller tells it in its own words.
struct ReplaceFailure {
    enum class Kind {
        /// A system call failed with the errno value `error`.
        System,
        /// The target is a folder, a device or anything but a regular file.
        NotRegularFile,
        /// The target is read-only.
        ReadOnly,
        /// The temporary file was swapped for another during the write.
        SwappedTemporary,
        /// The target is a link that another user planted in a shared folder.
        ForeignLink,
        /// The target is another user's file whose owner the new file cannot keep.
        ForeignOwner,
        /// The old file is gone and the new one could not take its place:
        /// the new content is in the file `kept` (Windows).
        OldFileGone,
        /// The filler reported a failure of its own.
        Filler,
    };
    Kind kind = Kind::System;
    int error = 0;
    std::filesystem::path kept;

    static ReplaceFailure System(int errnoValue) { return {Kind::System, errnoValue, {}}; }
    static ReplaceFailure Of(Kind kind) { return {kind, 0, {}}; }
};

/// Writes the new content through a descriptor; false when it failed.
using DescriptorFiller = std::function<bool(int fd)>;
/// Writes the new content by the temporary file's path, for libraries that
/// open files by name; false when it failed.
using PathFiller = std::function<bool(const std::filesystem::path& temporary)>;

/// Replaces `target` with what `fill` writes; nothing when it worked.
std::optional<ReplaceFailure> ReplaceThroughDescriptor(const std::filesystem::path& target,
                                                       const DescriptorFiller& fill);
std::optional<ReplaceFailure> ReplaceByPath(const std::filesystem::path& target,
                                            const PathFiller& fill);

/// How the names of the temporary folders (POSIX) or files (Windows) start.
inline constexpr std::string_view kTemporaryPrefix = ".torv-write-";

/// Whether `entry`, named with kTemporaryPrefix, is of the kind a replace
/// cut short leaves behind: a folder on POSIX systems, a file on Windows.
bool IsLeftoverKind(const std::filesystem::directory_entry& entry, std::error_code& failed);

namespace testing {
/// Called right after the temporary file is created, with the folder's
/// path and the file's name in it; a test uses it to play a co-writer of
/// the target's folder.
void SetAfterCreateHook(
    std::function<void(const std::filesystem::path& folder, const std::string& name)> hook);
}  // namespace testing

}  // namespace torv::platform
