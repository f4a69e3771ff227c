/*
 * Reads a whole file into a string and turns each way that can fail into a Russian Failure
 * message. ReadFileBytes opens the file through platform::ReadableFile and refuses directories. It
 * refuses non-regular files when only regular ones are asked for, and a file whose known size is
 * already over the limit. It then passes the file's Read to ReadAllBytes, which loops to the end
 * of the file and checks the limit again against the bytes actually read. Running out of memory
 * while the string grows is reported as an ENOMEM read failure.
 */
#include "files/file_bytes.h"

#include <cerrno>
#include <functional>
#include <new>

#include "files/file_messages.h"
#include "platform/readable_file.h"

namespace torv::files {

Failure FileTooLargeFailure(const std::filesystem::path& path, std::size_t maxBytes,
                            std::optional<std::uint64_t> size) {
    // The size is rounded up to whole mebibytes, so 1 byte shows as 1 МБ, exactly 1 << 20 as 1 and
    // one byte more as 2; the limit below is rounded down.
    const std::string known =
        size ? " (" + std::to_string((*size + (1 << 20) - 1) >> 20) + " МБ)" : std::string();
    return Failure{"Файл " + QuotedFileName(path) + " слишком велик" + known +
                   ": читаются файлы до " + std::to_string(maxBytes >> 20) + " МБ"};
}

namespace {

Failure ReadFailure(const std::filesystem::path& path, int error) {
    return Failure{"Не удалось прочитать файл " + QuotedFileName(path) + ": " +
                   SystemErrorText(error)};
}

/// The bytes of `path` that successive calls of `read` give (the count
/// read, 0 at the end, -1 with errno set on failure).
Result<std::string> ReadAllBytes(const std::function<long long(char*, std::size_t)>& read,
                                 const std::filesystem::path& path, std::size_t maxBytes) {
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        // At most 64 KiB comes in per call, into the stack buffer; a negative count with EINTR is
        // retried, and any other errno ends the read as a failure.
        const long long got = read(buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return ReadFailure(path, errno);
        }
        if (got == 0) break;
        // A file may grow while it is read, and pipes have no size.
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            return FileTooLargeFailure(path, maxBytes);
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

Failure NotRegularFileFailure(const std::filesystem::path& path) {
    return Failure{"Файл " + QuotedFileName(path) +
                   " не открыт: это не обычный файл, а канал или устройство"};
}

}  // namespace

Result<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes,
                                  FileKinds kinds) {
    using Kind = platform::ReadableFile::Kind;
    platform::ReadableFile file(path, kinds == FileKinds::Regular);
    if (file.error() != 0) return ReadFailure(path, file.error());
    if (file.kind() == Kind::Directory) return ReadFailure(path, EISDIR);
    if (kinds == FileKinds::Regular && file.kind() != Kind::Regular) {
        return NotRegularFileFailure(path);
    }
    // A size known beforehand is refused before anything is read.
    if (file.size() && *file.size() > maxBytes) {
        return FileTooLargeFailure(path, maxBytes, *file.size());
    }
    // bytes.append inside ReadAllBytes may throw bad_alloc as the string grows; it is caught here
    // and reported like a failed read with ENOMEM.
    try {
        return ReadAllBytes([&](char* buffer, std::size_t size) { return file.Read(buffer, size); },
                            path, maxBytes);
    } catch (const std::bad_alloc&) {
        return ReadFailure(path, ENOMEM);
    }
}

}  // namespace torv::files
