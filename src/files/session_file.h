#pragma once

#include <cstddef>
#include <filesystem>

#include "files/file_bytes.h"
#include "files/file_result.h"
#include "text/form_texts.h"

namespace torv::files {

/// The largest session file read. A run's 20,000 rows with their times of
/// day take under a megabyte, and a text of the longest a session holds
/// (1 MB) beside them leaves room to spare; a larger file is no session the
/// window wrote, and parsing it would cost about seven times its size.
inline constexpr std::size_t kSessionFileBytesAtMost = std::size_t{4} << 20;

/// The session saved in `path`, refused by the file's size before anything
/// is read, or damaged as SessionFromJson says.
Result<FormTexts> ReadSessionFile(const std::filesystem::path& path,
                                  FileKinds kinds = FileKinds::Regular);

/// The session of a file's bytes already read (a file opened that may be a
/// session or a table), refused by their size as ReadSessionFile refuses
/// the file.
Result<FormTexts> SessionFromFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace torv::files
