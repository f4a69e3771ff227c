#pragma once

#include <cstdint>
#include <filesystem>

namespace torv::platform {

/// An exclusive lock on a file, held until the lock is destroyed or the
/// process ends, however it ends: how a window marks the session file it is
/// writing as its own (flock on POSIX systems, LockFileEx on Windows).
class FileLock {
public:
    /// Creates the file when it is not there and locks it; failed() tells
    /// whether that worked, with errno set when not.
    explicit FileLock(const std::filesystem::path& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool failed() const { return handle_ == kNone; }

    /// Whether another process holds the lock of the file at `path`.
    static bool IsHeldElsewhere(const std::filesystem::path& path);

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
};

}  // namespace torv::platform
