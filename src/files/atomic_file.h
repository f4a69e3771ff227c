#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "files/file_result.h"

namespace torv::files {

/// Writes `target` so that it is either the old file or the whole new one,
/// whatever happens meanwhile (a crash, a full disk, a writer that fails):
/// `write` fills a temporary file in the target's folder, which is then
/// flushed to disk and renamed over the target. On failure, and when `write`
/// throws (the exception goes on to the caller), the temporary file is
/// removed and the target is untouched. The new file keeps the old one's
/// permissions.
Result<Done> WriteFileAtomically(
    const std::filesystem::path& target,
    const std::function<Result<Done>(const std::filesystem::path& temporary)>& write);

/// The same with the file's whole content at hand.
Result<Done> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace torv::files
