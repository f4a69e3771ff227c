/*
 * Opens a file on POSIX and classifies it through fstat as a directory, a regular file or anything
 * else. A size is recorded only for a regular file.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/readable_file.h"

namespace torv::platform {

ReadableFile::ReadableFile(const std::filesystem::path& path, bool regularOnly) {
    // O_NONBLOCK makes opening a FIFO with no writer return at once instead of waiting.
    const int nonblocking = regularOnly ? O_NONBLOCK : 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | nonblocking);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    handle_ = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // handle_ is already set at this point, so the destructor still closes the descriptor.
        error_ = errno;
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        kind_ = Kind::Directory;
    } else if (S_ISREG(info.st_mode)) {
        kind_ = Kind::Regular;
        size_ = static_cast<std::uint64_t>(info.st_size);
        // Blocking again, as reads expect.
        if (nonblocking) ::fcntl(fd, F_SETFL, 0);
    }
}

ReadableFile::~ReadableFile() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

long long ReadableFile::Read(char* buffer, std::size_t bytes) {
    // After a failed open, handle_ is -1, so read fails with EBADF.
    return ::read(static_cast<int>(handle_), buffer, bytes);
}

}  // namespace torv::platform
