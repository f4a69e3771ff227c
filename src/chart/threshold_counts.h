#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "calc/run/run_record.h"
#include "text/regional_settings.h"

class QCustomPlot;
class QCPGraph;
class QCPItemStraightLine;
class QMouseEvent;

namespace torv {

/// The level-1 values of the window's strict local maxima on its inner days,
/// in increasing order: the events a threshold t gives are those above t, so
/// their number needs no run.
std::vector<double> WindowMaxima(const RunRecord& record);

/// How many of `maxima` (in increasing order) lie above `threshold`.
int64_t EventsAbove(const std::vector<double>& maxima, double threshold);

/// The small view beside the Forecast view: the number of events against
/// the threshold, a step down at every local maximum of the window, with the
/// current threshold marked. A click or a drag on it chooses a threshold.
class ThresholdCountPlot : public QObject {
    Q_OBJECT

public:
    ThresholdCountPlot(QCustomPlot* plot, RegionalSettings settings);

    QCustomPlot* plot() const { return plot_; }
    void setRecord(const std::shared_ptr<const RunRecord>& record);
    /// Moves the mark, with the number of events it gives in the title.
    void markThreshold(double threshold);
    const std::vector<double>& maxima() const { return maxima_; }

signals:
    /// The user clicked or dragged on the view at a threshold.
    void thresholdChosen(double threshold);

private:
    void mouseAt(QMouseEvent* event);

    RegionalSettings settings_;
    QCustomPlot* plot_;
    QCPGraph* counts_;
    QCPItemStraightLine* mark_;
    std::vector<double> maxima_;
};

}  // namespace torv
