#include "ui/features/run_changes.h"

#include <QFileInfo>
#include <QPointer>

#include "ui/report/question.h"
#include "ui/window/main_window.h"

namespace torv {

RunChanges::RunChanges(TForm2& window) : window_(window) {
    // The table outlives this object only while the window is destroyed.
    QPointer<RunChanges> self(this);
    window.inputTable().AddListener([self](CellTable::Change) {
        if (self) ++self->revision_;
    });
    connect(&window, &TForm2::fieldChanged, this, [this] { ++revision_; });
    connect(&window, &TForm2::runStarted, this, [this] {
        runRevision_ = revision_;
        runSource_ = source_;
    });
}

files::RunFacts RunChanges::factsOfRun() const {
    return {runSource_.isEmpty() ? std::string() : QFileInfo(runSource_).fileName().toStdString(),
            TORV_VERSION};
}

bool RunChanges::changedSinceRun() const {
    return window_.session().Record() && revision_ != runRevision_;
}

bool RunChanges::readyToSave() {
    if (!changedSinceRun()) return true;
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
            return window_.session().RecordIsLatest() && !changedSinceRun();
        case Choice::KeepOld:
            return true;
        case Choice::Cancel:
            break;
    }
    return false;
}

}  // namespace torv
