#include "ui/files/file_features.h"

#include "ui/files/file_actions.h"
#include "ui/files/session_autosave.h"
#include "ui/main_window.h"

namespace torv {

void AttachFileFeatures(TForm2& window) {
    new FileActions(window);
    new SessionAutosave(window);
}

bool OpenFileInWindow(TForm2& window, const QString& path) {
    auto* actions = window.findChild<FileActions*>(QString(), Qt::FindDirectChildrenOnly);
    return actions && actions->openFile(path);
}

}  // namespace torv
