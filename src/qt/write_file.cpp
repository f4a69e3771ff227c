/*
 * Hands bytes built in memory to files::WriteFileAtomically, with the Qt path turned into the file
 * system's encoding.
 */
#include "qt/write_file.h"

#include <string_view>

#include "files/atomic_file.h"
#include "qt/local_path.h"

namespace torv {

files::Result<files::Done> WriteFileBytes(const QString& path, const QByteArray& bytes) {
    return files::WriteFileAtomically(
        LocalPath(path),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace torv
