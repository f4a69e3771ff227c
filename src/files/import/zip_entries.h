#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_result.h"

typedef struct zip zip_t;

namespace torv::files {

/// The entries of a ZIP archive held in memory, read one by one with a cap
/// on their unpacked size, so that a small archive cannot unpack into more
/// memory than the machine has. The bytes must outlive the archive.
class ZipEntries {
public:
    static Result<ZipEntries> Open(std::string_view bytes);

    bool has(const std::string& name) const;
    /// The entry's bytes; a failure when it is missing, encrypted, damaged
    /// or unpacks to more than `maxBytes`.
    Result<std::string> read(const std::string& name, std::size_t maxBytes) const;
    /// The entry's bytes as they unpack, piece by piece, so that a reader
    /// that refuses the entry early has unpacked no more than its first
    /// pieces. `take` returns false to stop; the read is then done.
    Result<Done> read(const std::string& name, std::size_t maxBytes,
                      const std::function<bool(std::string_view)>& take) const;

private:
    explicit ZipEntries(std::shared_ptr<zip_t> archive) : archive_(std::move(archive)) {}
    std::shared_ptr<zip_t> archive_;
};

}  // namespace torv::files
