/*
 * Blocks file work while a calculation runs, and puts an opened session's texts into the window,
 * converted to its regional settings and today's date.
 */
#include "ui/features/file_access.h"

#include "files/session_settings.h"
#include "platform/system_settings.h"
#include "ui/messages/error_report.h"
#include "ui/window/main_window.h"

namespace torv {

bool ReadyForFiles(const TForm2& window) {
    if (!window.isRunning()) return true;
    ShowErrorReport("Дождитесь окончания расчета");
    return false;
}

void ShowOpenedSession(TForm2& window, const FormTexts& session) {
    window.setTexts(files::InCurrentSettings(session, window.settings(), platform::Today()));
}

}  // namespace torv
