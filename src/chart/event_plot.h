#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <array>
#include <memory>

#include "calc/run/run_record.h"
#include "text/regional_settings.h"

class QCustomPlot;
class QCPBars;
class QCPGraph;
class QCPTextElement;

namespace torv {

/// The sums after each level of an event, added in level order as the run
/// adds them: the last is the event's total.
std::array<double, kLevelCount> RunningSums(const RecordedEvent& event);

/// The Event view: one event's 20 level values as bars and their running
/// sum, which ends at the total the result table shows.
class EventPlot : public QObject {
    Q_OBJECT

public:
    /// Dates and numbers are shown in `settings`.
    EventPlot(QCustomPlot* plot, RegionalSettings settings);

    QCustomPlot* plot() const { return plot_; }
    /// Shows the record's first event.
    void setRecord(std::shared_ptr<const RunRecord> record);
    /// The event's index in the record; clamped to the events there are.
    void showEvent(int event);
    /// -1 when the run has no event.
    int event() const { return event_; }

    void resetRange();
    QString tipText(const QPointF& pos) const;

    QCPBars* levels() const { return levels_; }
    QCPGraph* runningSum() const { return runningSum_; }
    QCPTextElement* title() const { return title_; }

private:
    RegionalSettings settings_;
    QCustomPlot* plot_;
    QCPTextElement* title_;
    QCPBars* levels_;
    QCPGraph* runningSum_;
    std::shared_ptr<const RunRecord> record_;
    int event_ = -1;
};

}  // namespace torv
