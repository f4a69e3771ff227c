#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

#include "calc/run/run_record.h"
#include "chart/history_fit.h"
#include "text/regional_settings.h"

class QCustomPlot;
class QMouseEvent;
class QCPGraph;
class QCPErrorBars;
class QCPTextElement;
class QCPRange;

namespace torv {

/// The Forecast view of a run on a QCustomPlot: the input rows as points,
/// the level-1 synthesis over the history and its extension over the
/// forecast window as lines, the threshold, and each event's level-1 value
/// and total as markers joined by a line. The chart window and torv-cli's
/// pictures both draw through this class, so they cannot drift apart.
class ForecastPlot : public QObject {
    Q_OBJECT

public:
    /// Dates and numbers are shown in `settings`.
    ForecastPlot(QCustomPlot* plot, RegionalSettings settings);

    QCustomPlot* plot() const { return plot_; }
    /// Draws a run; the history fit stays empty until setHistoryFit. With
    /// `keepRange` the axes stay where they are (a new threshold or end date
    /// of the run shown), otherwise every series is shown whole.
    void setRecord(std::shared_ptr<const RunRecord> record, bool keepRange = false);
    const std::shared_ptr<const RunRecord>& record() const { return record_; }
    void setHistoryFit(const HistoryFit& fit);
    /// False from setRecord until setHistoryFit.
    bool hasHistoryFit() const { return hasFit_; }

    /// Shows every series whole.
    void resetRange();
    /// Shows the forecast window and as much of the history before it, at
    /// most as long again, with the values in that span: what a user opens
    /// the chart for. The whole run when there is no window to show.
    void showForecast();
    /// What a new run (setRecord without keepRange) shows first: the whole
    /// run, as pictures and the report draw it, or the forecast.
    enum class FirstView { Whole, Forecast };
    void setFirstView(FirstView view) { firstView_ = view; }
    /// Centres the time axis on an event (its index in the record), zooming in
    /// when the whole run is shown.
    void centreOnEvent(int event);
    /// Marks an event's markers as selected; -1 clears the mark.
    void highlightEvent(int event);
    /// The event whose markers are marked, -1 for none.
    int highlightedEvent() const { return highlighted_; }

    /// The tooltip at a pixel position: the nearest point, line point or
    /// marker with its date and value; empty when nothing is near.
    QString tipText(const QPointF& pos) const;

    QCPGraph* inputPoints() const { return input_; }
    QCPGraph* historyFit() const { return fit_; }
    QCPGraph* extension() const { return extension_; }
    QCPGraph* threshold() const { return threshold_; }
    QCPGraph* eventLevel1() const { return level1_; }
    QCPGraph* eventTotals() const { return totals_; }
    QCPErrorBars* eventShifts() const { return shifts_; }
    QCPTextElement* title() const { return title_; }

    /// Whether the user is dragging the threshold line.
    bool draggingThreshold() const { return dragging_; }

signals:
    /// The user clicked an event's marker (its index in the record).
    void eventChosen(int event);
    /// The user dragged the threshold line to a value: while dragging, and
    /// once more when it is let go.
    void thresholdDragged(double threshold);

private:
    RegionalSettings settings_;
    /// The event drawn at index i of the marker series.
    int eventAt(int markerIndex) const;
    void userSelectionChanged();
    void keepRangeSensible(const QCPRange& range);
    void mousePressed(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void mouseReleased(QMouseEvent* event);
    /// Whether a pixel position lies on the threshold line.
    bool onThreshold(const QPointF& pos) const;
    /// The threshold at a pixel height, rounded to a few digits of the
    /// value axis's range, so that its text stays short.
    double thresholdAt(double y) const;
    void drawThreshold(double threshold);

    QCustomPlot* plot_;
    QCPTextElement* title_;
    QCPGraph* fit_;
    QCPGraph* extension_;
    QCPGraph* threshold_;
    QCPGraph* input_;
    QCPGraph* level1_;
    QCPGraph* totals_;
    QCPErrorBars* shifts_;

    std::shared_ptr<const RunRecord> record_;
    /// Event indices in day order, the order of the marker series.
    std::vector<int> eventOrder_;
    double firstDay_ = 0;
    double lastDay_ = 0;
    int highlighted_ = -1;
    bool hasFit_ = false;
    /// True while the axes show the reset range: a late history fit may then
    /// widen it.
    bool atReset_ = true;
    FirstView firstView_ = FirstView::Whole;
    /// The view that atReset_ holds to: resetRange's or showForecast's.
    FirstView shownView_ = FirstView::Whole;
    bool settingRange_ = false;
    bool dragging_ = false;
};

}  // namespace torv
