#include "files/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <new>

#include "files/file_descriptor.h"
#include "files/file_messages.h"

namespace torv::files {

namespace {

Result<std::string> ReadAllBytes(int fd, const std::filesystem::path& path, std::size_t maxBytes,
                                 const std::function<Failure(int)>& failure) {
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return failure(errno);
        }
        if (got == 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            return Failure{"Файл " + QuotedFileName(path) + " слишком велик: читаются файлы до " +
                           std::to_string(maxBytes >> 20) + " МБ"};
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

}  // namespace

Result<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes,
                                  FileKinds kinds) {
    const auto failure = [&](int error) {
        return Failure{"Не удалось прочитать файл " + QuotedFileName(path) + ": " +
                       SystemErrorText(error)};
    };
    // Opened without waiting for a writer, when only regular files are read.
    const int nonblocking = kinds == FileKinds::Regular ? O_NONBLOCK : 0;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | nonblocking));
    if (file.get() < 0) return failure(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return failure(errno);
    if (S_ISDIR(info.st_mode)) return failure(EISDIR);
    if (kinds == FileKinds::Regular && !S_ISREG(info.st_mode)) {
        return Failure{"Файл " + QuotedFileName(path) +
                       " не открыт: это не обычный файл, а канал или устройство"};
    }
    if (nonblocking) ::fcntl(file.get(), F_SETFL, 0);
    try {
        return ReadAllBytes(file.get(), path, maxBytes, failure);
    } catch (const std::bad_alloc&) {
        return failure(ENOMEM);
    }
}


}  // namespace torv::files
