// Atomic writes on Windows: the new content goes into a temporary file
// created next to the target under a fresh name (CREATE_NEW never opens a
// file or link already there), is flushed to the disk and then replaces the
// target with ReplaceFileW, which keeps the target's attributes and access
// rights, or becomes it with MoveFileExW when there is no target yet.
// Paths go through the wide (UTF-16) functions throughout.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "files/atomic_file.h"
#include "files/atomic_file_parts.h"
#include "files/file_messages.h"
#include "files/path_text.h"

namespace torv::files {
namespace {

Failure WindowsWriteFailure(const std::filesystem::path& target, DWORD error) {
    return WriteFailure(target, ErrnoOfWindowsError(error));
}

/// Where a write of `target` goes: the file its chain of symbolic links
/// ends at, or the target itself.
Result<std::filesystem::path> FinalTarget(const std::filesystem::path& target) {
    std::filesystem::path path = target;
    for (int links = 0; links < 40; ++links) {
        std::error_code failed;
        if (!std::filesystem::is_symlink(path, failed)) return path;
        const std::filesystem::path next = std::filesystem::read_symlink(path, failed);
        if (failed) return WriteFailure(target, failed.value());
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return WriteFailure(target, ELOOP);
}

/// Whether the target exists, or why it is refused.
Result<bool> TargetExists(const std::filesystem::path& path, const std::filesystem::path& shown) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return false;
        return WindowsWriteFailure(shown, error);
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        return NotRegularFileRefusal(shown);
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) return ReadOnlyRefusal(shown);
    // A file another program holds open without sharing it (a spreadsheet
    // showing it) cannot be replaced: that is told before anything is done,
    // which ReplaceFileW would not leave as tidy.
    const HANDLE probe = ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return WindowsWriteFailure(shown, ::GetLastError());
    ::CloseHandle(probe);
    return true;
}

/// The temporary file: removed unless it has become the target.
class TemporaryFile {
public:
    TemporaryFile(std::filesystem::path path, HANDLE handle)
        : path_(std::move(path)), handle_(handle) {}
    ~TemporaryFile() {
        Close();
        if (!renamed_) ::DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    HANDLE handle() const { return handle_; }
    void Reopen(HANDLE handle) {
        Close();
        handle_ = handle;
    }
    /// Closes it; false, with the error in GetLastError, when closing fails.
    bool Close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || ::CloseHandle(handle);
    }
    void Renamed() { renamed_ = true; }

private:
    std::filesystem::path path_;
    HANDLE handle_;
    bool renamed_ = false;
};

/// A new file under a fresh name in `folder`, opened for writing and shared
/// with the writers that open it by name.
Result<std::unique_ptr<TemporaryFile>> CreateTemporaryFile(const std::filesystem::path& folder,
                                                           const std::filesystem::path& shown) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(kTemporaryFolderPrefix);
        for (int i = 0; i < 8; ++i) name += kLetters[pick(random)];
        const std::filesystem::path path = folder / name;
        const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            auto file = std::make_unique<TemporaryFile>(path, handle);
            if (AfterCreateHook()) AfterCreateHook()(folder, name);
            return file;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return WindowsWriteFailure(shown, error);
        }
    }
    return WriteFailure(shown, EEXIST);
}

/// The write of `target`, the temporary file's content given by `fill`,
/// which leaves the file open in `temporary.handle()` when it returns.
Result<Done> WriteThroughTemporary(
    const std::filesystem::path& target,
    const std::function<Result<Done>(TemporaryFile& temporary)>& fill) {
    const auto final = FinalTarget(target);
    if (!final) return Failure{final.error()};
    const std::filesystem::path path = std::filesystem::absolute(*final);
    const auto exists = TargetExists(path, target);
    if (!exists) return Failure{exists.error()};

    auto created = CreateTemporaryFile(path.parent_path(), target);
    if (!created) return Failure{created.error()};
    TemporaryFile& temporary = **created;
    Result<Done> filled = fill(temporary);
    if (!filled) return filled;

    // The content must be on the disk before it becomes the file, and the
    // name must still be a plain file.
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(temporary.handle(), &information)) {
        return WindowsWriteFailure(target, ::GetLastError());
    }
    if (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
        return SwappedTemporaryFailure(target);
    }
    if (!::FlushFileBuffers(temporary.handle()) || !temporary.Close()) {
        return WindowsWriteFailure(target, ::GetLastError());
    }
    bool replaced = false;
    if (!*exists) {
        replaced = ::MoveFileExW(temporary.path().c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
        // A file of that name may have appeared meanwhile: it is replaced.
        if (!replaced && ::GetLastError() != ERROR_ALREADY_EXISTS) {
            return WindowsWriteFailure(target, ::GetLastError());
        }
    }
    if (!replaced && !::ReplaceFileW(path.c_str(), temporary.path().c_str(), nullptr,
                                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        return WindowsWriteFailure(target, ::GetLastError());
    }
    temporary.Renamed();
    return Done{};
}

}  // namespace

Result<Done> WriteFileAtomically(const std::filesystem::path& target,
                                 const DescriptorWriter& write) {
    return WriteThroughTemporary(target, [&](TemporaryFile& temporary) -> Result<Done> {
        // The C library's descriptor gets a handle of its own, so that the
        // temporary file stays open for the checks after the writer.
        HANDLE own = INVALID_HANDLE_VALUE;
        if (!::DuplicateHandle(::GetCurrentProcess(), temporary.handle(), ::GetCurrentProcess(),
                               &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
            return WindowsWriteFailure(target, ::GetLastError());
        }
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(own), _O_BINARY);
        if (fd < 0) {
            ::CloseHandle(own);
            return WriteFailure(target, EMFILE);
        }
        Result<Done> written = Done{};
        try {
            written = write(fd);
        } catch (...) {
            ::_close(fd);
            throw;
        }
        if (::_close(fd) != 0 && written) return WriteFailure(target, errno);
        return written;
    });
}

Result<Done> WriteFileAtomicallyByPath(const std::filesystem::path& target,
                                       const PathWriter& write) {
    return WriteThroughTemporary(target, [&](TemporaryFile& temporary) -> Result<Done> {
        // A library opening the file by name may ask for it unshared.
        temporary.Close();
        Result<Done> written = write(temporary.path());
        if (!written) return written;
        const HANDLE handle = ::CreateFileW(
            temporary.path().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return WindowsWriteFailure(target, ::GetLastError());
        temporary.Reopen(handle);
        return written;
    });
}

}  // namespace torv::files
