#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>
#include <initializer_list>

class QCustomPlot;
class QCPAbstractPlottable;
class QCPAbstractLegendItem;
class QMouseEvent;

namespace torv {

/// A data point of a plottable: its index in the plottable's data.
struct PlotPoint {
    QCPAbstractPlottable* plottable = nullptr;
    int index = -1;
};

/// The data point nearest to a pixel position among the visible plottables
/// of the first tier that has one within the plot's selection tolerance (so
/// markers can win over the lines they sit on); no plottable when none has.
PlotPoint NearestPoint(std::initializer_list<QList<QCPAbstractPlottable*>> tiers,
                       const QPointF& pos);

/// Marks `follower` (a plottable kept out of the legend) to be hidden and
/// shown with `leader` when the legend toggles it.
void FollowInLegend(QCPAbstractPlottable* follower, QCPAbstractPlottable* leader);

/// Hides or shows a legend item's plottable and its followers, greying the
/// item's text while it is hidden.
void ToggleLegendItem(QCPAbstractLegendItem* item);

/// What users expect of a plotting window, added to a plot: wheel zoom and
/// drag pan along `panZoom`, a box zoom with the right button or with Shift,
/// a click on a legend item hiding or showing its series, and a tooltip from
/// `tipText` for the pointer's position (none when it gives an empty text).
class PlotInteraction : public QObject {
    Q_OBJECT

public:
    using TipText = std::function<QString(const QPointF& pos)>;
    PlotInteraction(QCustomPlot* plot, Qt::Orientations panZoom, TipText tipText);

private:
    void mousePressed(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);

    QCustomPlot* plot_;
    TipText tipText_;
};

}  // namespace torv
