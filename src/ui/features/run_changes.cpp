/*
 * Tracks whether inputs changed after the recorded run and asks before old results are saved.
 * Table edits and field changes reach changed(), which always emits inputsChanged and emits
 * changedSinceRunChanged only when the document's answer differs from changedBefore_; a finished
 * run refreshes changedBefore_ and always emits.
 */
#include "ui/features/run_changes.h"

#include <QPointer>
#include <chrono>

#include "qt/question.h"
#include "ui/window/main_window.h"

namespace torv {

RunChanges::RunChanges(TForm2& window) : window_(window) {
    // The table outlives this object only while the window is destroyed.
    QPointer<RunChanges> self(this);
    // The listener holds a QPointer, so a change after this object is gone does nothing.
    window.inputTable().AddListener([self](CellTable::Change) {
        if (self) self->changed();
    });
    connect(&window, &TForm2::fieldChanged, this, &RunChanges::changed);
    connect(&window, &TForm2::runFinished, this, [this] {
        changedBefore_ = changedSinceRun();
        emit changedSinceRunChanged();
    });
}

void RunChanges::changed() {
    emit inputsChanged();
    if (const bool now = changedSinceRun(); now != changedBefore_) {
        changedBefore_ = now;
        emit changedSinceRunChanged();
    }
}

QString RunChanges::changedNote() const {
    if (!changedSinceRun()) return {};
    const auto record = window_.session().Record();
    return ChangedNote(
        QStringLiteral("Показан расчёт"),
        QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           record->completedAt.time_since_epoch())
                                           .count()),
        static_cast<int64_t>(record->rows.size()));
}

QString RunChanges::ChangedNote(const QString& shown, const QDateTime& at, int64_t rows) {
    // «по N строке» after 1, 21, 31 …, «по N строкам» after the rest.
    const bool singular = rows % 10 == 1 && rows % 100 != 11;
    return QStringLiteral("%1 от %2 по %3 %4; данные с тех пор изменены")
        .arg(shown, at.toString(QStringLiteral("HH:mm")))
        .arg(rows)
        .arg(singular ? QStringLiteral("строке") : QStringLiteral("строкам"));
}

bool RunChanges::changedSinceRun() const {
    return window_.document().ChangedSinceRun();
}

bool RunChanges::readyToSave() {
    if (!changedSinceRun()) return true;
    // The button index is cast to Choice, so the button order must match the enum: 0 Rerun, 1
    // KeepOld, 2 Cancel.
    const Choice choice =
        answer_ ? answer_()
                : static_cast<Choice>(AskQuestion(
                      &window_, QMessageBox::Question,
                      QStringLiteral("Данные изменены после расчёта. Сохранить результаты "
                                     "прежнего расчёта или сначала пересчитать?"),
                      {},
                      {QStringLiteral("Пересчитать"), QStringLiteral("Сохранить прежние"),
                       QStringLiteral("Отмена")}));
    switch (choice) {
        case Choice::Rerun:
            window_.startRun();
            // Saving goes on only if, once startRun returns, the record is the latest and no
            // longer behind the inputs.
            return window_.session().RecordIsLatest() && !changedSinceRun();
        case Choice::KeepOld:
            return true;
        case Choice::Cancel:
            break;
    }
    return false;
}

}  // namespace torv
