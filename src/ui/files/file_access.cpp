/*
 * Converts a Qt path into a filesystem path through Qt's local file name encoding. Refuses file
 * work while the window runs a calculation, and tells the user why in an error report.
 */
#include "ui/files/file_access.h"

#include <QFile>

#include "ui/error_report.h"
#include "ui/main_window.h"

namespace torv {

std::filesystem::path LocalPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool ReadyForFiles(const TForm2& window) {
    if (!window.isRunning()) return true;
    ShowErrorReport("Дождитесь окончания расчета");
    return false;
}

}  // namespace torv
