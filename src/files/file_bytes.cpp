#include "files/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_descriptor.h"
#include "files/file_messages.h"

namespace torv::files {

Result<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes) {
    const auto failure = [&](int error) {
        return Failure{"Не удалось прочитать файл " + QuotedFileName(path) + ": " +
                       SystemErrorText(error)};
    };
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return failure(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return failure(errno);
    if (S_ISDIR(info.st_mode)) return failure(EISDIR);
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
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

}  // namespace torv::files
