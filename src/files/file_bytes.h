#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "files/file_result.h"

namespace torv::files {

/// The whole content of a file, refused beyond `maxBytes` (a table of the
/// most rows a run reads is far smaller).
Result<std::string> ReadFileBytes(const std::filesystem::path& path,
                                  std::size_t maxBytes = std::size_t{256} << 20);

}  // namespace torv::files
