/*
 * Locks a file on Windows through a handle opened with read, write and delete sharing, so other
 * processes can still open the file. The first byte is locked exclusively with LockFileEx, failing
 * at once instead of waiting. Closing the handle releases the lock.
 */
#include <windows.h>

#include <cerrno>

#include "platform/file_lock.h"
#include "platform/system_error.h"

namespace torv::platform {
namespace {

// FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target. disposition is
// OPEN_ALWAYS to create the file, or OPEN_EXISTING to require one that is already there.
HANDLE OpenLockFile(const std::filesystem::path& path, DWORD disposition) {
    return ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                         nullptr);
}

bool LockWhole(HANDLE file) {
    OVERLAPPED at{};
    // One byte at offset 0 is locked, which is enough because every caller locks the same range.
    return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& path) {
    const HANDLE file = OpenLockFile(path, OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE || !LockWhole(file)) {
        // The error is read before CloseHandle, which could overwrite GetLastError.
        errno = ErrnoOfWindowsError(::GetLastError());
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

FileLock::~FileLock() {
    if (handle_ != kNone) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool FileLock::IsHeldElsewhere(const std::filesystem::path& path) {
    const HANDLE file = OpenLockFile(path, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool held = !LockWhole(file) && ::GetLastError() == ERROR_LOCK_VIOLATION;
    ::CloseHandle(file);
    return held;
}

}  // namespace torv::platform
