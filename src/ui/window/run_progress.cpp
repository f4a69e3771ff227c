#include "ui/window/run_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "calc/base/errors.h"
#include "qt/background_task.h"

namespace torv {

namespace {

QString PhaseName(RunPhase phase) {
    switch (phase) {
        case RunPhase::Spectrum:
            return QStringLiteral("спектр");
        case RunPhase::WindowSynthesis:
            return QStringLiteral("продолжение ряда до даты окончания прогноза");
        case RunPhase::EventDetection:
            return QStringLiteral("поиск событий");
        case RunPhase::Residual:
            return QStringLiteral("остаток разложения");
        case RunPhase::LevelValues:
            return QStringLiteral("значения в дни событий");
        case RunPhase::Totals:
            return QStringLiteral("итоги событий");
        case RunPhase::Idle:
            break;
    }
    return QStringLiteral("подготовка");
}

}  // namespace

RunProgressDialog::RunProgressDialog(RunSession& session, QWidget* owner)
    : QDialog(owner), session_(session) {
    setObjectName("RunProgress");
    setWindowTitle(QStringLiteral("Расчет"));
    if (owner) setFont(owner->font());
    setWindowModality(Qt::WindowModal);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setMinimumWidth(360);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, kLevelCount * 10);
    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancel_->setObjectName("CancelRun");
    // Escape cancels too: QDialog turns it into reject().
    setAccessibleName(QStringLiteral("Ход расчета"));
    bar_->setAccessibleName(QStringLiteral("Выполнено"));
    cancel_->setAccessibleDescription(QStringLiteral("Остановить расчет (Esc)"));
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    connect(cancel_, &QPushButton::clicked, this, &RunProgressDialog::reject);
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &RunProgressDialog::refresh);
    timer_->start(100);
    refresh();
}

void RunProgressDialog::reject() {
    cancelled_ = true;
    session_.RequestCancel();
    cancel_->setEnabled(false);
    label_->setText(QStringLiteral("Остановка расчета…"));
}

void RunProgressDialog::refresh() {
    if (cancelled_) return;
    const RunProgress progress = session_.Progress();
    const RunPhase phase = progress.phase;
    const int level = std::max(1, progress.level);
    label_->setText(
        QStringLiteral("Уровень %1 из %2: %3").arg(level).arg(kLevelCount).arg(PhaseName(phase)));
    // Within a level the spectrum is most of the work.
    const int within = phase == RunPhase::Spectrum ? 0 : 8;
    bar_->setValue((level - 1) * 10 + within);
}

void RunOffThread(const std::function<void()>& phases, RunSession& session, QWidget* owner,
                  int quietMs) {
    const WaitEnd end = WaitOffThread(phases, quietMs, [&](const std::function<void()>&) {
        // Cancel asks the run to stop and waits on for it: the run's texts
        // are the window's, and must not be left half written.
        auto dialog = std::make_unique<RunProgressDialog>(session, owner);
        dialog->show();
        return dialog;
    });
    // Only a wait already under way refuses: the run button asks first, so
    // a run refused here ends as a cancelled one.
    if (end == WaitEnd::Refused) throw RunCancelled();
}

}  // namespace torv
