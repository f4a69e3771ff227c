#include "files/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <functional>
#include <new>

#include "files/file_descriptor.h"
#include "files/file_messages.h"

namespace torv::files {

Failure FileTooLargeFailure(const std::filesystem::path& path, std::size_t maxBytes,
                            std::optional<std::uint64_t> size) {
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

#ifdef _WIN32

Result<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes,
                                  FileKinds kinds) {
    // Shared with every other writer: a table open in a spreadsheet reads.
    const HANDLE file = ::CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ReadFailure(path, ErrnoOfWindowsError(::GetLastError()));
    struct Closer {
        HANDLE handle;
        ~Closer() { ::CloseHandle(handle); }
    } closer{file};
    BY_HANDLE_FILE_INFORMATION information{};
    const bool disk = ::GetFileType(file) == FILE_TYPE_DISK;
    if (disk && ::GetFileInformationByHandle(file, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return ReadFailure(path, EISDIR);
    }
    if (kinds == FileKinds::Regular && !disk) return NotRegularFileFailure(path);
    // A size known beforehand is refused before anything is read.
    LARGE_INTEGER size{};
    if (disk && ::GetFileSizeEx(file, &size) &&
        static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
        return FileTooLargeFailure(path, maxBytes, static_cast<std::uint64_t>(size.QuadPart));
    }
    const auto read = [&](char* buffer, std::size_t size) -> long long {
        DWORD got = 0;
        if (::ReadFile(file, buffer, static_cast<DWORD>(size), &got, nullptr)) return got;
        const DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
        errno = ErrnoOfWindowsError(error);
        return -1;
    };
    try {
        return ReadAllBytes(read, path, maxBytes);
    } catch (const std::bad_alloc&) {
        return ReadFailure(path, ENOMEM);
    }
}

#else

Result<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes,
                                  FileKinds kinds) {
    // Opened without waiting for a writer, when only regular files are read.
    const int nonblocking = kinds == FileKinds::Regular ? O_NONBLOCK : 0;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | nonblocking));
    if (file.get() < 0) return ReadFailure(path, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return ReadFailure(path, errno);
    if (S_ISDIR(info.st_mode)) return ReadFailure(path, EISDIR);
    if (kinds == FileKinds::Regular && !S_ISREG(info.st_mode)) return NotRegularFileFailure(path);
    // A size known beforehand is refused before anything is read.
    if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > maxBytes) {
        return FileTooLargeFailure(path, maxBytes, static_cast<std::uint64_t>(info.st_size));
    }
    if (nonblocking) ::fcntl(file.get(), F_SETFL, 0);
    try {
        const auto read = [&](char* buffer, std::size_t size) -> long long {
            return ::read(file.get(), buffer, size);
        };
        return ReadAllBytes(read, path, maxBytes);
    } catch (const std::bad_alloc&) {
        return ReadFailure(path, ENOMEM);
    }
}

#endif

}  // namespace torv::files
