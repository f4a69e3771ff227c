// Replaces on Windows: the new content goes into a temporary file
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
#include <variant>

#include "platform/atomic_replace.h"
#include "platform/atomic_replace_hook.h"
#include "platform/system_error.h"

namespace torv::platform {
namespace {

ReplaceFailure WindowsFailure(DWORD error) {
    return ReplaceFailure::System(ErrnoOfWindowsError(error));
}

/// Where a write of `target` goes: the file a symbolic link (or another
/// reparse point) leads to, or the target itself.
std::variant<std::filesystem::path, ReplaceFailure> FinalTarget(
    const std::filesystem::path& target) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return target;
    }
    const HANDLE file =
        ::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return WindowsFailure(::GetLastError());
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = 0;
    for (;;) {
        length = ::GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length < final.size()) break;
        final.resize(length + 1);
    }
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    if (length == 0) return WindowsFailure(error);
    final.resize(length);
    return std::filesystem::path(final);
}

/// Whether the target exists, or why it is refused.
std::variant<bool, ReplaceFailure> TargetExists(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return false;
        return WindowsFailure(error);
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        return ReplaceFailure::Of(ReplaceFailure::Kind::NotRegularFile);
    }
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return ReplaceFailure::Of(ReplaceFailure::Kind::ReadOnly);
    // A file another program holds open without sharing it (a spreadsheet
    // showing it) cannot be replaced: that is told before anything is done,
    // which ReplaceFileW would not leave as tidy.
    const HANDLE probe = ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return WindowsFailure(::GetLastError());
    // NUL, CON, COM1 ... have no device attribute, but are no disk file.
    const bool disk = ::GetFileType(probe) == FILE_TYPE_DISK;
    ::CloseHandle(probe);
    if (!disk) return ReplaceFailure::Of(ReplaceFailure::Kind::NotRegularFile);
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
std::variant<std::unique_ptr<TemporaryFile>, ReplaceFailure> CreateTemporaryFile(
    const std::filesystem::path& folder) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(kTemporaryPrefix);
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
            return WindowsFailure(error);
        }
    }
    return ReplaceFailure::System(EEXIST);
}

/// Whether an error is one a scanner or indexer that has just opened the
/// new file causes for a moment.
bool Transient(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

/// Makes the temporary file the target: ReplaceFileW when there is one
/// (a target removed meanwhile, or one that appeared, is handled), retried
/// for a moment while another program has the file open; false with the
/// error in GetLastError. `oldFileGone` tells that ReplaceFileW removed the
/// old file and could not put the new one in its place: then the temporary
/// file is all that is left of the content.
bool BecomeTarget(const TemporaryFile& temporary, const std::filesystem::path& path, bool exists,
                  bool& oldFileGone) {
    for (int attempt = 0;; ++attempt) {
        bool done = false;
        if (exists) {
            done = ::ReplaceFileW(path.c_str(), temporary.path().c_str(), nullptr,
                                  REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
            const DWORD replaceError = done ? ERROR_SUCCESS : ::GetLastError();
            if (replaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
                replaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
                oldFileGone = true;
            }
            if (!done && (replaceError == ERROR_FILE_NOT_FOUND || oldFileGone)) {
                done = ::MoveFileExW(temporary.path().c_str(), path.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            }
        } else {
            done = ::MoveFileExW(temporary.path().c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
            if (!done && ::GetLastError() == ERROR_ALREADY_EXISTS) {
                exists = true;
                continue;
            }
        }
        if (done) return true;
        const DWORD error = ::GetLastError();
        if (attempt >= 20 || !Transient(error)) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(50);
    }
}

/// The replace of `target`, the temporary file's content given by `fill`,
/// which leaves the file open in `temporary.handle()` when it returns.
std::optional<ReplaceFailure> ReplaceThroughTemporary(
    const std::filesystem::path& target,
    const std::function<std::optional<ReplaceFailure>(TemporaryFile& temporary)>& fill) {
    const auto final = FinalTarget(target);
    if (const auto* failure = std::get_if<ReplaceFailure>(&final)) return *failure;
    std::error_code failed;
    const std::filesystem::path path =
        std::filesystem::absolute(std::get<std::filesystem::path>(final), failed);
    if (failed) return ReplaceFailure::System(ENOENT);
    const auto exists = TargetExists(path);
    if (const auto* failure = std::get_if<ReplaceFailure>(&exists)) return *failure;

    auto created = CreateTemporaryFile(path.parent_path());
    if (const auto* failure = std::get_if<ReplaceFailure>(&created)) return *failure;
    TemporaryFile& temporary = *std::get<std::unique_ptr<TemporaryFile>>(created);
    if (auto failure = fill(temporary)) return failure;

    // The content must be on the disk before it becomes the file, and the
    // name must still be a plain file.
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(temporary.handle(), &information)) {
        return WindowsFailure(::GetLastError());
    }
    if (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
        return ReplaceFailure::Of(ReplaceFailure::Kind::SwappedTemporary);
    }
    if (!::FlushFileBuffers(temporary.handle()) || !temporary.Close()) {
        return WindowsFailure(::GetLastError());
    }
    bool oldFileGone = false;
    if (!BecomeTarget(temporary, path, std::get<bool>(exists), oldFileGone)) {
        const DWORD error = ::GetLastError();
        if (oldFileGone) {
            // The old file is gone or renamed: the new content is kept in
            // the temporary file, whose name the message gives.
            temporary.Renamed();
            return ReplaceFailure{ReplaceFailure::Kind::OldFileGone, 0, temporary.path()};
        }
        return WindowsFailure(error);
    }
    temporary.Renamed();
    return std::nullopt;
}

}  // namespace

std::optional<ReplaceFailure> ReplaceThroughDescriptor(const std::filesystem::path& target,
                                                       const DescriptorFiller& fill) {
    return ReplaceThroughTemporary(
        target, [&](TemporaryFile& temporary) -> std::optional<ReplaceFailure> {
            // The C library's descriptor gets a handle of its own, so that the
            // temporary file stays open for the checks after the filler.
            HANDLE own = INVALID_HANDLE_VALUE;
            if (!::DuplicateHandle(::GetCurrentProcess(), temporary.handle(), ::GetCurrentProcess(),
                                   &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
                return WindowsFailure(::GetLastError());
            }
            const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(own), _O_BINARY);
            if (fd < 0) {
                ::CloseHandle(own);
                return ReplaceFailure::System(EMFILE);
            }
            bool filled = false;
            try {
                filled = fill(fd);
            } catch (...) {
                ::_close(fd);
                throw;
            }
            if (::_close(fd) != 0 && filled) return ReplaceFailure::System(errno);
            if (!filled) return ReplaceFailure::Of(ReplaceFailure::Kind::Filler);
            return std::nullopt;
        });
}

std::optional<ReplaceFailure> ReplaceByPath(const std::filesystem::path& target,
                                            const PathFiller& fill) {
    return ReplaceThroughTemporary(
        target, [&](TemporaryFile& temporary) -> std::optional<ReplaceFailure> {
            // A library opening the file by name may ask for it unshared.
            temporary.Close();
            if (!fill(temporary.path())) return ReplaceFailure::Of(ReplaceFailure::Kind::Filler);
            const HANDLE handle = ::CreateFileW(
                temporary.path().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (handle == INVALID_HANDLE_VALUE) return WindowsFailure(::GetLastError());
            temporary.Reopen(handle);
            return std::nullopt;
        });
}

bool IsLeftoverKind(const std::filesystem::directory_entry& entry, std::error_code& failed) {
    return entry.is_regular_file(failed);
}

}  // namespace torv::platform
