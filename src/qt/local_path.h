#pragma once

#include <QString>
#include <filesystem>

namespace torv {

/// A file name from a dialog, a drop or the command line, in the encoding
/// the file system takes it in: the locale's on POSIX systems, UTF-16 on
/// Windows. Here, in the lowest library with Qt, so that the charts' own
/// pictures, the report and the window's files take the same way.
std::filesystem::path LocalPath(const QString& path);

}  // namespace torv
