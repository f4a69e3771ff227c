#include "qt/write_file.h"

#include <string_view>

#include "files/atomic_file.h"
#include "qt/local_path.h"

namespace torv {

std::optional<QString> WriteFileBytes(const QString& path, const QByteArray& bytes) {
    const auto written = files::WriteFileAtomically(
        LocalPath(path),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!written) return QString::fromStdString(written.error());
    return std::nullopt;
}

}  // namespace torv
