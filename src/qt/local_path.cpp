#include "qt/local_path.h"

#include <QFile>

namespace torv {

std::filesystem::path LocalPath(const QString& path) {
#ifdef _WIN32
    // std::filesystem::path is wchar_t on Windows, where QFile::encodeName gives UTF-8.
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace torv
