#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace torv {

class ChartWindow;
class RunChanges;
class TForm2;

/// Offers the forecast chart from the main window: the tables' context-menu
/// item «График прогноза» with Ctrl+G, and a double click on a result row,
/// which opens the chart centred on that row's event. The chart window is
/// made on the first request, kept, and follows every run while it is open.
class ChartFeature : public QObject {
    Q_OBJECT

public:
    explicit ChartFeature(TForm2& window);
    ~ChartFeature() override;

    /// What the chart window's «Отчёт…» does.
    void setReport(std::function<void()> report) { report_ = std::move(report); }
    /// What tells the chart window that the inputs changed since its run.
    void setRunChanges(RunChanges* changes);

public slots:
    /// Opens the chart window on the latest run, or raises it.
    void open();

private:
    void refresh();
    /// A threshold or end date chosen in the chart window: written into the
    /// main window's field in the user's format, then a run as the run
    /// button starts it. Chosen while a run goes on, it waits for its end;
    /// only the last one waiting runs.
    void choose(const std::function<void()>& writeField);
    /// The event of result row `row`, or -1: row r holds event r - 1 while
    /// the result table is that of the record shown.
    int eventOfRow(int row) const;

    TForm2& window_;
    std::unique_ptr<ChartWindow> chart_;
    std::function<void()> waiting_;
    std::function<void()> report_;
    RunChanges* changes_ = nullptr;
};

}  // namespace torv
