/*
 * Finds the data point under the pointer, ties plottables kept out of the legend to a legend
 * item's visibility, and adds pan, zoom, box zoom, legend toggling and tooltips to a QCustomPlot.
 * NearestPoint tries its tiers in order and asks each plottable's selectTest for a distance and a
 * data index. FollowInLegend stores the leader in a dynamic property, and ToggleLegendItem later
 * compares that property on every plottable of the plot. PlotInteraction is a child of the plot
 * and receives the plot's mouse and legend signals.
 */
#include "chart/plot_interaction.h"

#include <qcustomplot.h>

#include <QToolTip>
#include <limits>

namespace torv {

namespace {

// The dynamic property name that FollowInLegend writes and ToggleLegendItem reads; both must use
// this same constant.
constexpr char kLegendLeader[] = "torvLegendLeader";

PlotPoint NearestPointOf(const QList<QCPAbstractPlottable*>& candidates, const QPointF& pos) {
    PlotPoint nearest;
    double best = std::numeric_limits<double>::infinity();
    for (QCPAbstractPlottable* plottable : candidates) {
        if (!plottable || !plottable->realVisibility()) continue;
        QVariant details;
        // A miss gives a negative distance, and `!(distance >= 0)` also rejects NaN. Hits beyond
        // the selection tolerance are skipped, and so are hits that are not strictly closer, so on
        // a tie the earlier candidate keeps the point.
        const double distance = plottable->selectTest(pos, false, &details);
        if (!(distance >= 0) || distance > plottable->parentPlot()->selectionTolerance() ||
            distance >= best) {
            continue;
        }
        // The hit index is the start of the returned selection's first range. It is checked
        // against dataCount, and plottables without a 1D interface are skipped.
        const int index = details.value<QCPDataSelection>().dataRange().begin();
        const QCPPlottableInterface1D* data = plottable->interface1D();
        if (!data || index < 0 || index >= data->dataCount()) continue;
        best = distance;
        nearest = {plottable, index};
    }
    return nearest;
}

}  // namespace

PlotPoint NearestPoint(std::initializer_list<QList<QCPAbstractPlottable*>> tiers,
                       const QPointF& pos) {
    // A hit in an earlier tier wins even when a later tier has a closer one: a peak marker 4 px
    // away beats a line point 1 px away.
    for (const QList<QCPAbstractPlottable*>& tier : tiers) {
        if (const PlotPoint point = NearestPointOf(tier, pos); point.plottable) return point;
    }
    return PlotPoint{};
}

void FollowInLegend(QCPAbstractPlottable* follower, QCPAbstractPlottable* leader) {
    follower->setProperty(kLegendLeader, QVariant::fromValue(static_cast<QObject*>(leader)));
}

void ToggleLegendItem(QCPAbstractLegendItem* item) {
    auto* plottableItem = qobject_cast<QCPPlottableLegendItem*>(item);
    if (!plottableItem) return;
    QCPAbstractPlottable* leader = plottableItem->plottable();
    QCustomPlot* plot = leader->parentPlot();
    // The new state comes from the leader alone. Followers are set to it rather than flipped, so
    // any follower that was out of step is brought back in line.
    const bool visible = !leader->visible();
    leader->setVisible(visible);
    for (int i = 0; i < plot->plottableCount(); ++i) {
        QCPAbstractPlottable* other = plot->plottable(i);
        // A plottable without the property yields a null QObject, so it never matches a leader.
        if (other->property(kLegendLeader).value<QObject*>() == leader) other->setVisible(visible);
    }
    // A hidden series has grey text; a shown one takes back the legend's text colour.
    plottableItem->setTextColor(visible ? plot->legend->textColor() : QColor(Qt::gray));
    plot->replot();
}

PlotInteraction::PlotInteraction(QCustomPlot* plot, Qt::Orientations panZoom, TipText tipText)
    : QObject(plot), plot_(plot), tipText_(std::move(tipText)) {
    // Drag and zoom are added to the plot's existing interactions, and the others stay enabled.
    plot->setInteractions(plot->interactions() | QCP::iRangeDrag | QCP::iRangeZoom);
    plot->axisRect()->setRangeDrag(panZoom);
    plot->axisRect()->setRangeZoom(panZoom);
    plot->setMouseTracking(true);
    connect(plot, &QCustomPlot::mousePress, this, &PlotInteraction::mousePressed);
    connect(plot, &QCustomPlot::mouseMove, this, &PlotInteraction::mouseMoved);
    connect(plot, &QCustomPlot::legendClick, this,
            [](QCPLegend*, QCPAbstractLegendItem* item, QMouseEvent*) { ToggleLegendItem(item); });
}

void PlotInteraction::mousePressed(QMouseEvent* event) {
    // The press decides, before the plot handles it, whether this drag pans
    // or draws a zoom box.
    const bool box =
        event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    // srmZoom makes this drag draw a box to zoom into; srmNone leaves the drag to iRangeDrag,
    // which pans. Hiding the tooltip keeps it off the drag.
    plot_->setSelectionRectMode(box ? QCP::srmZoom : QCP::srmNone);
    QToolTip::hideText();
}

void PlotInteraction::mouseMoved(QMouseEvent* event) {
    // Tooltips appear only while no button is held, so pans and box zooms show none.
    if (event->buttons() != Qt::NoButton) return;
    const QString text = tipText_(event->position());
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(plot_->mapToGlobal(event->position().toPoint()), text, plot_);
    }
}

}  // namespace torv
