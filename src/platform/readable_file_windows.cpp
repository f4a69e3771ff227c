/*
 * Opens a file on Windows, sharing read, write and delete so that files held by other programs
 * still open. Handles that are not disk files stay Other. Disk handles become Directory or
 * Regular, with a size when it can be read. Reads turn broken-pipe and end-of-file errors into a
 * count of 0.
 */
#include <windows.h>

#include <cerrno>

#include "platform/readable_file.h"
#include "platform/system_error.h"

namespace torv::platform {

ReadableFile::ReadableFile(const std::filesystem::path& path, bool) {
    // regularOnly is ignored here. FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder, so a
    // folder is classified as Directory instead of failing to open.
    const HANDLE file = ::CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error_ = ErrnoOfWindowsError(::GetLastError());
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    // A pipe or a device is never a disk file, and does not block its opening.
    if (::GetFileType(file) != FILE_TYPE_DISK) return;
    BY_HANDLE_FILE_INFORMATION information{};
    // When the information call fails, the file falls through and is taken as Regular.
    if (::GetFileInformationByHandle(file, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        kind_ = Kind::Directory;
        return;
    }
    kind_ = Kind::Regular;
    LARGE_INTEGER size{};
    // A failed GetFileSizeEx leaves size empty.
    if (::GetFileSizeEx(file, &size)) size_ = static_cast<std::uint64_t>(size.QuadPart);
}

ReadableFile::~ReadableFile() {
    if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

long long ReadableFile::Read(char* buffer, std::size_t bytes) {
    DWORD got = 0;
    if (::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, static_cast<DWORD>(bytes), &got,
                   nullptr)) {
        return got;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    errno = ErrnoOfWindowsError(error);
    return -1;
}

}  // namespace torv::platform
