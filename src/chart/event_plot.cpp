/*
 * Draws one event of a run as bars of its level values with a line of their running sums, on a
 * QCustomPlot it is handed. setRecord keeps the record and shows its first event, showEvent picks
 * the event and fills both series, and resetRange fits the axes around them. tipText finds the
 * nearest bar or sum point and words it from the same record.
 */
#include "chart/event_plot.h"

#include <qcustomplot.h>

#include <algorithm>

#include "chart/chart_style.h"
#include "chart/chart_text.h"
#include "chart/chart_tickers.h"
#include "chart/plot_interaction.h"

namespace torv {

// Example: levels 2, -1 and 3 give sums 2, 1 and 4.
std::array<double, kLevelCount> RunningSums(const RecordedEvent& event) {
    std::array<double, kLevelCount> sums{};
    double sum = 0;
    for (int level = 1; level <= kLevelCount; ++level) {
        sum += event.Level(level);
        sums[static_cast<std::size_t>(level - 1)] = sum;
    }
    return sums;
}

EventPlot::EventPlot(QCustomPlot* plot, RegionalSettings settings)
    : QObject(plot), settings_(std::move(settings)), plot_(plot) {
    title_ = PreparePlot(plot);
    plot->xAxis->setLabel(QStringLiteral("Уровень"));
    plot->yAxis->setLabel(QStringLiteral("Величина"));
    auto levelTicks = QSharedPointer<QCPAxisTickerFixed>::create();
    levelTicks->setTickStep(1);
    levelTicks->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    // Step 1 with ssMultiples and kLevelCount ticks labels every level while the whole range is in
    // view and steps in multiples when zoomed out.
    levelTicks->setTickCount(kLevelCount);  // every level while all are in view
    plot->xAxis->setTicker(levelTicks);
    plot->xAxis->setSubTicks(false);

    levels_ = new QCPBars(plot->xAxis, plot->yAxis);
    levels_->setName(QStringLiteral("Значение уровня"));
    levels_->setSelectable(QCP::stNone);
    levels_->setWidth(0.6);
    levels_->setPen(QPen(chart_colors::kBars.darker(130)));
    levels_->setBrush(QColor(chart_colors::kBars.red(), chart_colors::kBars.green(),
                             chart_colors::kBars.blue(), 150));
    runningSum_ = plot->addGraph();
    runningSum_->setName(QStringLiteral("Сумма уровней"));
    runningSum_->setSelectable(QCP::stNone);
    runningSum_->setPen(QPen(chart_colors::kTotal, 1.8));
    runningSum_->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssDiamond, chart_colors::kTotal, 7));
}

void EventPlot::setRecord(std::shared_ptr<const RunRecord> record) {
    record_ = std::move(record);
    // The value ticker is made here from settings_ and is renewed each time a record is set.
    plot_->yAxis->setTicker(QSharedPointer<NumberTicker>::create(settings_));
    showEvent(0);
}

void EventPlot::showEvent(int event) {
    const int count = record_ ? static_cast<int>(record_->events.size()) : 0;
    // Out-of-range indices are clamped: with 5 events, 7 shows the fifth and -3 the first; with no
    // record or no events the series are emptied and the title cleared.
    event_ = count == 0 ? -1 : std::clamp(event, 0, count - 1);
    QVector<double> keys, values, sums;
    if (event_ >= 0) {
        const RecordedEvent& e = record_->events[static_cast<std::size_t>(event_)];
        const auto running = RunningSums(e);
        for (int level = 1; level <= kLevelCount; ++level) {
            keys.append(level);
            values.append(e.Level(level));
            sums.append(running[static_cast<std::size_t>(level - 1)]);
        }
        title_->setText(QStringLiteral("Событие %1 из %2: %3, итог %4")
                            .arg(event_ + 1)
                            .arg(count)
                            .arg(DayText(e.day, settings_), ValueText(e.total, settings_)));
    } else {
        title_->setText(QString());
    }
    // Keys are the levels 1…kLevelCount in order, so the sorted flag holds and a data index i
    // always stands for level i+1.
    levels_->setData(keys, values, true);
    runningSum_->setData(keys, sums, true);
    resetRange();
}

void EventPlot::resetRange() {
    plot_->rescaleAxes();
    // Half a unit beyond the first and last level, so the end bars of width 0.6 are shown whole.
    plot_->xAxis->setRange(0.4, kLevelCount + 0.6);
    const QCPRange values = plot_->yAxis->range();
    // The value range always takes in zero so bars are drawn from their baseline; e.g. values 2…10
    // become 0…10, with a margin of 0.8 on each side. A zero span, as with an empty or all-zero
    // event, gets a margin of 1.
    const double lower = std::min(0.0, values.lower);
    const double upper = std::max(0.0, values.upper);
    const double margin = upper > lower ? 0.08 * (upper - lower) : 1;
    plot_->yAxis->setRange(lower - margin, upper + margin);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

QString EventPlot::tipText(const QPointF& pos) const {
    if (event_ < 0) return QString();
    const PlotPoint point = NearestPoint({{levels_}, {runningSum_}}, pos);
    if (!point.plottable) return QString();
    // The index of the nearest point is the level less one, in both series.
    const int level = point.index + 1;
    const RecordedEvent& e = record_->events[static_cast<std::size_t>(event_)];
    const RegionalSettings& settings = settings_;
    if (point.plottable == levels_) {
        return QStringLiteral("Уровень %1\n%2").arg(level).arg(ValueText(e.Level(level), settings));
    }
    return QStringLiteral("Сумма уровней 1–%1\n%2")
        .arg(level)
        .arg(ValueText(RunningSums(e)[static_cast<std::size_t>(point.index)], settings));
}

}  // namespace torv
