/*
 * Locks a file on POSIX by opening it, creating it with mode 0600 when it is absent. The
 * descriptor then takes an exclusive flock without waiting. Closing the descriptor releases the
 * lock.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_lock.h"

namespace torv::platform {

FileLock::FileLock(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close can change errno, so the flock error is saved and put back for callers of
        // failed().
        const int error = errno;
        ::close(fd);
        errno = error;
        return;
    }
    handle_ = fd;
}

FileLock::~FileLock() {
    if (handle_ != kNone) ::close(static_cast<int>(handle_));
}

bool FileLock::IsHeldElsewhere(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // Only EWOULDBLOCK counts as held, so a missing file or any other error reads as not held.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

}  // namespace torv::platform
