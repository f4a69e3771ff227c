#include "ui/features/file_access.h"

#include <QFile>

#include "files/session_settings.h"
#include "ui/report/error_report.h"
#include "ui/window/main_window.h"

namespace torv {

std::filesystem::path LocalPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

bool ReadyForFiles(const TForm2& window) {
    if (!window.isRunning()) return true;
    ShowErrorReport("Дождитесь окончания расчета");
    return false;
}

void ShowOpenedSession(TForm2& window, const FormTexts& session) {
    window.setTexts(files::InCurrentSettings(session, window.settings(), Today()));
}

}  // namespace torv
