/*
 * Reads saved sessions, from a path or from bytes already read, with both ways held to the same
 * size limit.
 */
#include "files/session_file.h"

#include "files/session_format.h"

namespace torv::files {

Result<FormTexts> ReadSessionFile(const std::filesystem::path& path, FileKinds kinds) {
    // The limit is passed to the read itself, so a larger file is refused before it is parsed.
    auto bytes = ReadFileBytes(path, kSessionFileBytesAtMost, kinds);
    if (!bytes) return Failure{bytes.error()};
    return SessionFromJson(*bytes);
}

Result<FormTexts> SessionFromFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    // Bytes read elsewhere are held to the same limit, and the failure names the path.
    if (bytes.size() > kSessionFileBytesAtMost) {
        return FileTooLargeFailure(path, kSessionFileBytesAtMost, bytes.size());
    }
    return SessionFromJson(bytes);
}

}  // namespace torv::files
