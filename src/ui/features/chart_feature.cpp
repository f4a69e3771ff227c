/*
 * Connects the main window to one lazily made chart window. Menu and shortcut open it; run ends
 * refresh it while visible; result rows centre or select events on it. Choices made in the chart
 * (threshold, end date, rerun) go back through `choose`, which writes the main window's field and
 * starts a run, or parks the write in `waiting_` until the current run finishes.
 */
#include "ui/features/chart_feature.h"

#include <QAction>
#include <QTimer>
#include <utility>

#include "chart/chart_window.h"
#include "text/text_conversions.h"
#include "ui/features/run_changes.h"
#include "ui/messages/error_report.h"
#include "ui/window/main_window.h"

namespace torv {

ChartFeature::ChartFeature(TForm2& window) : window_(window) {
    auto* action = new QAction(QStringLiteral("График прогноза"), this);
    action->setObjectName(QStringLiteral("chartAction"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    window.addTableAction(action);
    connect(action, &QAction::triggered, this, &ChartFeature::open);
    // Every run end, even while the chart is hidden, is where a parked choice gets its turn.
    connect(&window, &TForm2::runFinished, this, [this] {
        if (chart_ && chart_->isVisible()) refresh();
        if (waiting_) {
            // Once the run has fully returned to the event loop.
            QTimer::singleShot(0, this, [this] {
                // Checked again because another run end may already have taken it; exchange
                // empties `waiting_` first so `choose` can park it anew if a run has started
                // meanwhile.
                if (waiting_) choose(std::exchange(waiting_, nullptr));
            });
        }
    });
    connect(&window, &TForm2::resultRowActivated, this, [this](int row) {
        // `open` makes the chart first, so `eventOfRow`, which needs `chart_`, is safe to call
        // here.
        open();
        if (const int event = eventOfRow(row); event >= 0) chart_->centreOnEvent(event);
    });
    connect(&window, &TForm2::currentResultRowChanged, this, [this](int row) {
        // Selection alone never creates the chart, and `eventOfRow` needs it.
        if (!chart_) return;
        if (const int event = eventOfRow(row); event >= 0) chart_->chooseEvent(event);
    });
}

ChartFeature::~ChartFeature() = default;

void ChartFeature::open() {
    if (!chart_) {
        // The signal connections below are made once, with the window; later opens only refresh
        // and raise it.
        chart_ = std::make_unique<ChartWindow>(window_.settings());
        connect(chart_.get(), &ChartWindow::failed, this,
                [](const QString& message) { ShowErrorReport(message.toStdString()); });
        connect(chart_.get(), &ChartWindow::reportRequested, this, [this] {
            if (report_) report_();
        });
        // An empty write: the run starts on the fields as they stand.
        connect(chart_.get(), &ChartWindow::rerunRequested, this, [this] { choose([] {}); });
        // Pictures are allowed when no change tracker is set or it agrees the shown results may be
        // saved.
        chart_->setPictureCheck([this] { return !changes_ || changes_->readyToSave(); });
        connect(chart_.get(), &ChartWindow::thresholdChosen, this, [this](double threshold) {
            choose([this, threshold] {
                window_.setThresholdText(ShortestNumberText(threshold, window_.settings()));
            });
        });
        connect(chart_.get(), &ChartWindow::endDateChosen, this, [this](double endDate) {
            choose([this, endDate] {
                window_.setEndDateText(DateTimeToText(endDate, window_.settings()));
            });
        });
    }
    refresh();
    chart_->show();
    chart_->raise();
    chart_->activateWindow();
}

void ChartFeature::choose(const std::function<void()>& writeField) {
    if (window_.isRunning()) {
        // Replaces anything already parked, so only the latest choice runs after the current run.
        waiting_ = writeField;
        return;
    }
    writeField();
    window_.startRun();
}

void ChartFeature::refresh() {
    // The second argument tells the chart whether the shown record belongs to the latest run.
    chart_->showRecord(window_.session().Record(), window_.session().RecordIsLatest());
    chart_->setInputsChanged(changes_ ? changes_->changedNote() : QString());
}

void ChartFeature::setRunChanges(RunChanges* changes) {
    changes_ = changes;
    // Each call adds one more connection; `changes` must not be null.
    connect(changes, &RunChanges::changedSinceRunChanged, this, [this] {
        if (chart_) chart_->setInputsChanged(changes_->changedNote());
    });
}

int ChartFeature::eventOfRow(int row) const {
    // Rows are mapped only while the chart shows the session's latest record; otherwise the table
    // and chart may describe different runs.
    if (!window_.session().RecordIsLatest() || !chart_->record() ||
        chart_->record() != window_.session().Record()) {
        return -1;
    }
    // Row 0 gives -1; row 3 gives event 2 if the record has at least three events.
    const int event = row - 1;
    return event >= 0 && event < static_cast<int>(chart_->record()->events.size()) ? event : -1;
}

}  // namespace torv
