#include "ui/features/file_dialogs.h"

#include <QFileDialog>

#include "qt/save_dialog.h"

namespace torv {

FileDialogs FileDialogs::Platform() {
    FileDialogs dialogs;
    dialogs.open = [](QWidget* parent, const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    // Each save dialog opens where the last one of its kind saved.
    dialogs.save = &AskSaveFileName;
    return dialogs;
}

}  // namespace torv
