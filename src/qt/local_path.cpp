#include "qt/local_path.h"

#include <QFile>

namespace torv {

std::filesystem::path LocalPath(const QString& path) {
#ifdef _WIN32  // std::filesystem::path differs: UTF-16 on Windows
    // QFile::encodeName would give UTF-8 there.
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace torv
