#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace torv::platform {

/// A file opened for reading, closed when this is destroyed: what it is,
/// its size when known beforehand, and its bytes.
class ReadableFile {
public:
    enum class Kind { Regular, Directory, Other };

    /// Opens `path` for reading, shared with every writer (a table open in a
    /// spreadsheet reads). `regularOnly`: the file is opened without waiting
    /// for a writer, so that a FIFO never blocks the caller, which refuses
    /// anything but a regular file.
    ReadableFile(const std::filesystem::path& path, bool regularOnly);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    /// 0 when the file is open, else the errno value of why not.
    int error() const { return error_; }
    /// A regular file, a folder, or anything else (a pipe, a device).
    Kind kind() const { return kind_; }
    /// A regular file's size.
    std::optional<std::uint64_t> size() const { return size_; }
    /// Reads at most `bytes` into `buffer`: the count read, 0 at the end, -1
    /// with errno set on failure.
    long long Read(char* buffer, std::size_t bytes);

private:
    std::intptr_t handle_ = -1;
    int error_ = 0;
    Kind kind_ = Kind::Other;
    std::optional<std::uint64_t> size_;
};

}  // namespace torv::platform
