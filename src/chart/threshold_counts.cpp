/*
 * Shows how many events each threshold would give, and lets a click or drag choose one. setRecord
 * collects the window's maxima once, sorted, and builds a step graph from them. EventsAbove counts
 * with a binary search, so moving the mark needs no run. markThreshold moves the dashed line,
 * widens the axis to keep it in view, and rewrites the title found at layout element (0, 0).
 * Presses and left-button drags go to mouseAt, which marks the rounded threshold and emits
 * thresholdChosen.
 */
#include "chart/threshold_counts.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "chart/chart_style.h"
#include "chart/chart_text.h"
#include "chart/chart_tickers.h"
#include "text/russian_plural.h"

namespace torv {

std::vector<double> WindowMaxima(const RunRecord& record) {
    const std::vector<double>& s = record.windowSynthesis;
    std::vector<double> maxima;
    // Only inner days can be strict maxima, and flat tops with an equal neighbour count none.
    // Fewer than three values give no maxima.
    for (std::size_t at = 1; at + 1 < s.size(); ++at) {
        if (s[at] > s[at - 1] && s[at] > s[at + 1]) maxima.push_back(s[at]);
    }
    std::sort(maxima.begin(), maxima.end());
    return maxima;
}

int64_t EventsAbove(const std::vector<double>& maxima, double threshold) {
    // upper_bound skips maxima equal to the threshold, so {1, 2, 2, 5} at threshold 2 gives 1.
    return static_cast<int64_t>(maxima.end() -
                                std::upper_bound(maxima.begin(), maxima.end(), threshold));
}

ThresholdCountPlot::ThresholdCountPlot(QCustomPlot* plot, RegionalSettings settings)
    : QObject(plot), settings_(std::move(settings)), plot_(plot) {
    plot->setObjectName(QStringLiteral("thresholdCounts"));
    plot->setToolTip(QStringLiteral(
        "Сколько событий даст каждый порог: щелчок или перетаскивание выбирает порог"));
    // The title goes in the new row 0, where markThreshold looks it up with element(0, 0).
    plot->plotLayout()->insertRow(0);
    plot->plotLayout()->addElement(
        0, 0, new QCPTextElement(plot, QStringLiteral("События при пороге"), QFont()));
    plot->xAxis->setLabel(QStringLiteral("Порог"));
    plot->yAxis->setLabel(QStringLiteral("Событий"));
    plot->xAxis->setTicker(QSharedPointer<NumberTicker>::create(settings_));
    counts_ = plot->addGraph();
    // A left step holds each count from its key to the next key. Between two maxima it shows the
    // events above the left one.
    counts_->setLineStyle(QCPGraph::lsStepLeft);
    counts_->setPen(QPen(chart_colors::kLevel1, 1));
    mark_ = new QCPItemStraightLine(plot);
    mark_->setPen(QPen(chart_colors::kThreshold, 1, Qt::DashLine));
    connect(plot, &QCustomPlot::mousePress, this, &ThresholdCountPlot::mouseAt);
    connect(plot, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) {
        if (event->buttons() & Qt::LeftButton) mouseAt(event);
    });
}

void ThresholdCountPlot::setRecord(const std::shared_ptr<const RunRecord>& record) {
    maxima_ = record ? WindowMaxima(*record) : std::vector<double>();
    const auto count = static_cast<double>(maxima_.size());
    QVector<double> keys, values;
    if (!maxima_.empty()) {
        // The 1e-9 floor keeps a single maximum, or several equal maxima, from giving a zero-width
        // range. For maxima {3, 5, 9}, the span is 6, the keys are 2.7, 3, 5, 9, 9.3 and the
        // values are 3, 2, 1, 0, 0.
        const double span = std::max(maxima_.back() - maxima_.front(), 1e-9);
        keys.append(maxima_.front() - 0.05 * span);
        values.append(count);
        for (std::size_t i = 0; i < maxima_.size(); ++i) {
            keys.append(maxima_[i]);
            values.append(count - static_cast<double>(i + 1));
        }
        keys.append(maxima_.back() + 0.05 * span);
        values.append(0);
        plot_->xAxis->setRange(keys.front(), keys.back());
    } else {
        plot_->xAxis->setRange(-1, 1);
    }
    // The keys already increase, so they are passed as sorted.
    counts_->setData(keys, values, true);
    // The count axis is at least 0..1, so with no maxima it still has a range.
    plot_->yAxis->setRange(0, std::max(1.0, count * 1.05));
    // With no record, the mark and the title stay as they were.
    if (record) markThreshold(record->threshold);
}

void ThresholdCountPlot::markThreshold(double threshold) {
    // The mark stays in sight, wherever the threshold goes.
    const QCPRange range = plot_->xAxis->range();
    // A non-finite threshold leaves the range untouched, but the mark and the title are still set
    // from it.
    if (std::isfinite(threshold) && !range.contains(threshold)) {
        const double margin = 0.05 * range.size();
        plot_->xAxis->setRange(std::min(range.lower, threshold - margin),
                               std::max(range.upper, threshold + margin));
    }
    mark_->point1->setCoords(threshold, 0);
    // Two points with the same key give a vertical line at the threshold, drawn across the whole
    // axis rect.
    mark_->point2->setCoords(threshold, 1);
    auto* title = qobject_cast<QCPTextElement*>(plot_->plotLayout()->element(0, 0));
    if (title) {
        title->setText(QStringLiteral("При пороге %1: %2")
                           .arg(ValueText(threshold, settings_),
                                QString::fromStdString(
                                    CountOf(EventsAbove(maxima_, threshold), nouns::kEvent))));
    }
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void ThresholdCountPlot::mouseAt(QMouseEvent* event) {
    // Presses outside the axis rect, such as on the tick labels, are ignored, and so is everything
    // when there are no maxima.
    if (maxima_.empty() || !plot_->axisRect()->rect().contains(event->position().toPoint())) {
        return;
    }
    // The pointer's key is rounded by RoundedForPointer against the visible span of the threshold
    // axis.
    const double threshold = RoundedForPointer(plot_->xAxis->pixelToCoord(event->position().x()),
                                               plot_->xAxis->range().size());
    if (!std::isfinite(threshold)) return;
    markThreshold(threshold);
    emit thresholdChosen(threshold);
}

}  // namespace torv
