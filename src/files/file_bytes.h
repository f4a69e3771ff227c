#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "files/file_result.h"

namespace torv::files {

/// What ReadFileBytes reads.
enum class FileKinds {
    /// Regular files only: a pipe, a device or a socket is refused at once,
    /// without waiting for a writer (a window must not hang on a FIFO).
    Regular,
    /// Pipes and devices too (torv-cli reading <(…) or /dev/stdin).
    Readable,
};

/// The refusal of a file larger than `maxBytes`, as ReadFileBytes gives it;
/// with its size when that is known.
Failure FileTooLargeFailure(const std::filesystem::path& path, std::size_t maxBytes,
                            std::optional<std::uint64_t> size = std::nullopt);

/// The whole content of a file, refused beyond `maxBytes` (a table of the
/// most rows a run reads is far smaller) and when it does not fit in memory.
/// A regular file's size is known beforehand: a larger file is refused by
/// it before anything is read.
Result<std::string> ReadFileBytes(const std::filesystem::path& path,
                                  std::size_t maxBytes = std::size_t{256} << 20,
                                  FileKinds kinds = FileKinds::Regular);

}  // namespace torv::files
