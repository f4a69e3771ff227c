/*
 * Wraps the platform's save dialog with DialogMemory: the starting path comes from it, and the
 * path chosen goes back into it.
 */
#include "qt/save_dialog.h"

#include <QFileDialog>

#include "qt/dialog_memory.h"

namespace torv {

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedName,
                        const QString& filters, QString* selectedFilter) {
    DialogMemory memory;
    const QString path = QFileDialog::getSaveFileName(
        parent, caption, memory.suggestion(caption, suggestedName), filters, selectedFilter);
    // A cancelled dialog's empty path is ignored by remember.
    memory.remember(caption, path);
    return path;
}

}  // namespace torv
