#include "ui/features/file_dialogs.h"

#include <QFileDialog>

#include "qt/dialog_memory.h"

namespace torv {

FileDialogs FileDialogs::Platform() {
    FileDialogs dialogs;
    dialogs.open = [](QWidget* parent, const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    // Each save dialog opens where the last one of its kind saved.
    dialogs.save = [](QWidget* parent, const QString& caption, const QString& suggestedName,
                      const QString& filter, QString* selectedFilter) {
        DialogMemory memory;
        const QString path = QFileDialog::getSaveFileName(
            parent, caption, memory.suggestion(caption, suggestedName), filter, selectedFilter);
        memory.remember(caption, path);
        return path;
    };
    return dialogs;
}

}  // namespace torv
