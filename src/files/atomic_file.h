#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>

#include "files/file_result.h"
#include "platform/atomic_replace.h"

namespace torv::files {

// Every file the program writes goes through here, and through the replace
// of the platform library (platform/atomic_replace.h), whose failures are
// told here in the messages' words. The new content goes
// into a temporary file that only this process can reach: it is created,
// with no other name anyone could swap, inside a private folder (mode 0700)
// made next to the target, and written through the descriptor that created
// it, or by a path that leads through the folder's open descriptor rather
// than its name. It is then flushed to the disk and renamed over the target,
// so the target is either the old file or the whole new one, whatever
// happens meanwhile (a crash, a full disk, a writer that fails).
//
// A target that is a symbolic link is written where the link points, as
// editors do, except for another user's link in a shared sticky folder such
// as /tmp (on POSIX systems; see write_destination_posix.h); a target that is
// read-only, or that is no regular file, is refused. The new file gets the old
// one's permission bits (never set-user-ID, set-group-ID or sticky), read
// without following links, or 0666 less the umask, and on POSIX systems the
// old one's owner and group: another user's file whose owner the writer may
// not give it is refused. On failure, and when the writer throws (the exception goes on to
// the caller), the temporary folder is removed and the target is untouched.

/// Fills the new file through its descriptor.
using DescriptorWriter = std::function<Result<Done>(int fd)>;
/// Fills the new file by a path, for libraries that open files by name.
using PathWriter = std::function<Result<Done>(const std::filesystem::path& temporary)>;

Result<Done> WriteFileAtomically(const std::filesystem::path& target,
                                 const DescriptorWriter& write);
Result<Done> WriteFileAtomicallyByPath(const std::filesystem::path& target,
                                       const PathWriter& write);

/// The same with the file's whole content at hand.
Result<Done> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

/// Writes all of `bytes` to a descriptor; false with errno set when it fails.
bool WriteAll(int fd, std::string_view bytes);

/// The prefix of the private folders the writes make: a folder of this
/// program's left by a crash in the middle of a write starts so.
inline constexpr std::string_view kTemporaryFolderPrefix = platform::kTemporaryPrefix;

/// Removes such folders in `folder` that are older than `age`, with what
/// they hold; the number removed.
int RemoveLeftoverTemporaryFolders(const std::filesystem::path& folder, std::chrono::seconds age);

namespace testing {
/// Called right after the temporary file is created, with the folder's
/// path and the file's name in it; a test uses it to play a co-writer of
/// the target's folder.
void SetAfterCreateHook(
    std::function<void(const std::filesystem::path& folder, const std::string& name)> hook);
}  // namespace testing

}  // namespace torv::files
