#include "ui/features/run_keys.h"

#include <QAction>

#include "ui/window/main_window.h"

namespace torv {

RunKeys::RunKeys(TForm2& window) {
    action_ = new QAction(QStringLiteral("Запуск расчета"), this);
    action_->setObjectName(QStringLiteral("runAction"));
    action_->setShortcuts({QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_Return),
                           QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    window.addTableAction(action_);
    // Queued: a key pressed in the cell editor ends its event first.
    connect(action_, &QAction::triggered, &window, &TForm2::startRun, Qt::QueuedConnection);
}

}  // namespace torv
