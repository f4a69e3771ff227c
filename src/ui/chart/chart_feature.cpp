/*
 * Shows the session's record in a ChartWindow opened from a window action (Ctrl+G). The chart is
 * created on first use and kept afterwards. Each finished run refreshes it while it is visible.
 * Activating a row of the result grid centres the chart on that row's event, and moving the
 * current cell selects it. The feature object is the window's QObject child and owns the chart
 * through unique_ptr.
 */
#include "ui/chart/chart_feature.h"

#include <QAction>
#include <memory>

#include "ui/chart/chart_window.h"
#include "ui/error_report.h"
#include "ui/main_window.h"
#include "ui/string_grid.h"

namespace torv {

namespace {

/// Links the main window to its chart window; lives as the main window's
/// child, so the chart goes with it.
class ChartFeature : public QObject {
public:
    explicit ChartFeature(TForm2& window) : QObject(&window), window_(window) {
        auto* action = new QAction(QStringLiteral("График прогноза"), this);
        action->setObjectName(QStringLiteral("chartAction"));
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
        window.addTableAction(action);
        connect(action, &QAction::triggered, this, [this] { open(); });
        connect(&window, &TForm2::runFinished, this, [this] {
            if (chart_ && chart_->isVisible()) refresh();
        });
        // Activation opens the chart even for a row without an event, whereas a cell change below
        // does nothing until the chart exists.
        connect(window.StringGrid3, &StringGrid::cellActivated, this, [this](int, int row) {
            open();
            if (const int event = eventOfRow(row); event >= 0) chart_->centreOnEvent(event);
        });
        connect(window.StringGrid3, &StringGrid::currentCellChanged, this, [this](int, int row) {
            if (!chart_) return;
            if (const int event = eventOfRow(row); event >= 0) chart_->chooseEvent(event);
        });
    }

private:
    void open() {
        if (!chart_) {
            // The failed signal is connected only at creation, so reopening the chart adds no
            // duplicate error reports.
            chart_ = std::make_unique<ChartWindow>();
            connect(chart_.get(), &ChartWindow::failed, this,
                    [](const QString& message) { ShowErrorReport(message.toStdString()); });
        }
        refresh();
        chart_->show();
        chart_->raise();
        chart_->activateWindow();
    }

    void refresh() {
        chart_->showRecord(window_.session().Record(), window_.session().RecordIsLatest());
    }

    /// The event of result row `row`: row r holds event r - 1 while the
    /// result table is that of the record shown.
    int eventOfRow(int row) const {
        // Returns -1 when the record is not the latest or the chart shows another record, because
        // the result rows then do not describe the chart's events. Row 0 is the header; with 3
        // events, rows 1..3 map to events 0..2.
        if (!window_.session().RecordIsLatest() || !chart_->record() ||
            chart_->record() != window_.session().Record()) {
            return -1;
        }
        const int event = row - 1;
        return event >= 0 && event < static_cast<int>(chart_->record()->events.size()) ? event : -1;
    }

    TForm2& window_;
    std::unique_ptr<ChartWindow> chart_;
};

}  // namespace

void AttachChartWindow(TForm2& window) {
    // The window deletes the object as its QObject parent, which is set in the constructor.
    new ChartFeature(window);
}

}  // namespace torv
