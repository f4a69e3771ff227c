/*
 * Turns a QString path into a std::filesystem path: a wide string on Windows, otherwise the bytes
 * of QFile's file-name encoding.
 */
#include "chart/local_path.h"

#include <QFile>

namespace torv {

std::filesystem::path LocalPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace torv
