/*
 * Keeps the input menu's undo and redo actions in step with the window's input history. Each
 * action triggers the history's undo or redo. Every change of the undo stack's index, and every
 * start or end of a run, calls update, which names each action after the step it would take. It
 * also enables each action only when no run is going and the stack holds such a step.
 */
#include "ui/features/undo_actions.h"

#include <QAction>

#include "ui/window/input_history.h"
#include "ui/window/main_window.h"

namespace torv {

namespace {

// A step with no text leaves the verb alone; a step "x" gives "verb: x".
QString StepText(const QString& verb, const QString& step) {
    return step.isEmpty() ? verb : verb + QStringLiteral(": ") + step;
}

}  // namespace

UndoActions::UndoActions(TForm2& window) : window_(window) {
    undo_ = new QAction(this);
    undo_->setObjectName(QStringLiteral("undoAction"));
    undo_->setShortcut(QKeySequence::Undo);
    redo_ = new QAction(this);
    redo_->setObjectName(QStringLiteral("redoAction"));
    // Both, whatever the platform's own redo key is.
    redo_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    window.addTableAction(undo_, TForm2::InputMenu);
    window.addTableAction(redo_, TForm2::InputMenu);

    InputHistory& history = window.inputHistory();
    connect(undo_, &QAction::triggered, &history, &InputHistory::undo);
    connect(redo_, &QAction::triggered, &history, &InputHistory::redo);
    QUndoStack& stack = history.stack();
    connect(&stack, &QUndoStack::indexChanged, this, &UndoActions::update);
    connect(&window, &TForm2::runStarted, this, &UndoActions::update);
    connect(&window, &TForm2::runFinished, this, &UndoActions::update);
    // Called once here, so the texts and enabled states are right before the first stack or run
    // signal arrives.
    update();
}

void UndoActions::update() {
    const QUndoStack& stack = window_.inputHistory().stack();
    // While a run is going, both actions stay disabled whatever the stack holds.
    const bool idle = !window_.isRunning();
    undo_->setText(StepText(QStringLiteral("Отменить"), stack.undoText()));
    redo_->setText(StepText(QStringLiteral("Повторить"), stack.redoText()));
    undo_->setEnabled(idle && stack.canUndo());
    redo_->setEnabled(idle && stack.canRedo());
}

}  // namespace torv
