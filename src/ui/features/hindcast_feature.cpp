/*
 * Adds the history-check window to the main window. The window is made on first open and reads the
 * main window's inputs through a callback that also records the check's start, time and row count.
 * The window's finish, and input changes reported by RunChanges, update its line about inputs
 * changed since the check. Each open passes the current threshold text and forecast period to it.
 */
#include "ui/features/hindcast_feature.h"

#include <QAction>

#include "calc/base/errors.h"
#include "platform/system_settings.h"
#include "ui/features/run_changes.h"
#include "ui/hindcast/hindcast_window.h"
#include "ui/messages/error_report.h"
#include "ui/window/main_window.h"

namespace torv {

HindcastFeature::HindcastFeature(TForm2& window) : window_(window) {
    auto* action = new QAction(QStringLiteral("Проверка на истории…"), this);
    action->setObjectName(QStringLiteral("hindcastAction"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    window.addTableAction(action);
    connect(action, &QAction::triggered, this, &HindcastFeature::open);
}

HindcastFeature::~HindcastFeature() = default;

void HindcastFeature::open() {
    if (!hindcast_) {
        hindcast_ = std::make_unique<HindcastWindow>(
            window_.settings(), [this](const std::string& threshold, TextPlace* place) {
                RunInput input =
                    window_.form().ReadInput(platform::Today(), threshold, nullptr, place);
                // Marks the current inputs as those of the check, so that ChangedSinceCheck below
                // can compare against them.
                window_.document().CheckStarting();
                checkAt_ = QDateTime::currentDateTime();
                checkRows_ = static_cast<int64_t>(input.rows.size());
                return input;
            });
        connect(hindcast_.get(), &HindcastWindow::finished, this, [this](bool completed) {
            window_.document().CheckEnded(completed);
            showChanges();
        });
        // The main window's close ends the program with this window open.
        hindcast_->setAttribute(Qt::WA_QuitOnClose, false);
        connect(hindcast_.get(), &HindcastWindow::failed, this,
                [](const QString& message) { ShowErrorReport(message.toStdString()); });
        // «Применить»: the chosen threshold into the main window's field, as
        // if typed there; nothing else reaches the main window.
        connect(hindcast_.get(), &HindcastWindow::thresholdApplied, this,
                [this](const QString& threshold) {
                    window_.setThresholdText(threshold.toStdString());
                });
    }
    // The forecast window's length, when the rows and the end date read.
    std::optional<int32_t> period;
    // A read failure leaves `period` empty; the period depends only on the end date and the last
    // row, for example end day 120 and last row day 100 give 20.
    try {
        const RunInput input = window_.form().ReadInput(platform::Today(), "0");
        period = EndDayIndex(input.endDate) - RowDayIndex(input.rows.back().dateTime);
    } catch (const Error&) {
    }
    // Fields are passed again on every open, so a reopened window shows the main window's current
    // values.
    hindcast_->takeFields(QString::fromStdString(window_.form().ThresholdText()), period);
    hindcast_->show();
    hindcast_->raise();
    hindcast_->activateWindow();
}

void HindcastFeature::setRunChanges(RunChanges* changes) {
    changes_ = changes;
    connect(changes, &RunChanges::inputsChanged, this, &HindcastFeature::showChanges);
}

void HindcastFeature::showChanges() {
    if (!hindcast_) return;
    // The note appears only over a finished, shown check whose inputs have since changed; during a
    // check it is hidden.
    const bool changed =
        hindcast_->result() && !hindcast_->running() && window_.document().ChangedSinceCheck();
    hindcast_->setInputsChanged(
        changed ? RunChanges::ChangedNote(QStringLiteral("Показана проверка"), checkAt_, checkRows_)
                : QString());
}

const HindcastResult* HindcastFeature::latestCheck() const {
    // Nothing is returned while a check runs, even when an earlier result is still held.
    if (!hindcast_ || hindcast_->running() || !hindcast_->result()) return nullptr;
    return &*hindcast_->result();
}

}  // namespace torv
