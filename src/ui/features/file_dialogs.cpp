#include "ui/features/file_dialogs.h"

#include <QFileDialog>

namespace torv {

FileDialogs FileDialogs::Platform() {
    FileDialogs dialogs;
    dialogs.open = [](QWidget* parent, const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    dialogs.save = [](QWidget* parent, const QString& caption, const QString& suggestedName,
                      const QString& filter, QString* selectedFilter) {
        return QFileDialog::getSaveFileName(parent, caption, suggestedName, filter, selectedFilter);
    };
    return dialogs;
}

}  // namespace torv
