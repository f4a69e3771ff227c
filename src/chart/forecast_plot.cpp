/*
 * Draws a run on a QCustomPlot: input rows as discs, the window synthesis as a line, the history
 * fit, a dashed threshold line, and each event as a level-1 ring and a total diamond joined by a
 * bar for their difference. setRecord fills every series except the fit and clears it;
 * setHistoryFit fills the fit afterwards and refits the view only if the user has not moved it
 * since the last reset, which atReset_ tracks. Event markers are kept in day order, and
 * eventOrder_ maps a marker index back to the event's index in the record, for selection, tips and
 * eventChosen. The threshold line can be dragged with the mouse, reported by thresholdDragged, and
 * keepRangeSensible bounds every change of the date range.
 */
#include "chart/forecast_plot.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "chart/chart_style.h"
#include "chart/chart_text.h"
#include "chart/chart_tickers.h"
#include "chart/plot_interaction.h"
#include "text/russian_plural.h"

namespace torv {

namespace {

const QString kFitName = QStringLiteral("Приближение истории");

// Selected markers keep their shape; the decorator replaces only pen and size, giving a larger
// ring in the selection colour.
QCPSelectionDecorator* EventDecorator() {
    auto* decorator = new QCPSelectionDecorator;
    decorator->setPen(QPen(chart_colors::kSelected, 2));
    decorator->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle,
                                               QPen(chart_colors::kSelected, 2.5), Qt::NoBrush, 13),
                               QCPScatterStyle::spPen | QCPScatterStyle::spSize);
    return decorator;
}

// Graphs start not selectable; only the two event series are made selectable afterwards.
QCPGraph* AddGraph(QCustomPlot* plot, const QString& name) {
    QCPGraph* graph = plot->addGraph();
    graph->setName(name);
    graph->setSelectable(QCP::stNone);
    return graph;
}

QCPGraph* AddMarkers(QCustomPlot* plot, const QString& name, QCPScatterStyle style) {
    QCPGraph* graph = AddGraph(plot, name);
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setScatterStyle(style);
    return graph;
}

// Three lines: name, date, value.
QString Tip(const QString& name, const QString& date, double value,
            const RegionalSettings& settings) {
    return name + QLatin1Char('\n') + date + QLatin1Char('\n') + ValueText(value, settings);
}

}  // namespace

ForecastPlot::ForecastPlot(QCustomPlot* plot, RegionalSettings settings)
    : QObject(plot), settings_(std::move(settings)), plot_(plot) {
    title_ = PreparePlot(plot);
    plot->xAxis->setLabel(QStringLiteral("Дата"));
    plot->yAxis->setLabel(QStringLiteral("Величина"));
    // These tickers use default regional settings; setRecord replaces them with ones built from
    // settings_.
    plot->xAxis->setTicker(QSharedPointer<DateTicker>::create(RegionalSettings{}, plot));
    plot->yAxis->setTicker(QSharedPointer<NumberTicker>::create(RegionalSettings{}));

    fit_ = AddGraph(plot, kFitName);
    // Lines of one pixel take the painter's fast path: a window of 200000
    // days draws a line through every pixel column.
    fit_->setPen(QPen(chart_colors::kHistoryFit, 1));
    extension_ = AddGraph(plot, QStringLiteral("Продолжение ряда"));
    extension_->setPen(QPen(chart_colors::kExtension, 1));
    threshold_ = AddGraph(plot, QStringLiteral("Порог"));
    threshold_->setPen(QPen(chart_colors::kThreshold, 1, Qt::DashLine));
    input_ = AddMarkers(plot, QStringLiteral("Вводные данные"),
                        QCPScatterStyle(QCPScatterStyle::ssDisc, chart_colors::kInput, 6));
    // Drawn before the markers, which then lie on top of the joins.
    shifts_ = new QCPErrorBars(plot->xAxis, plot->yAxis);
    shifts_->removeFromLegend();
    shifts_->setSelectable(QCP::stNone);
    shifts_->setErrorType(QCPErrorBars::etValueError);
    shifts_->setPen(QPen(chart_colors::kShift, 1));
    shifts_->setWhiskerWidth(0);
    shifts_->setSymbolGap(0);
    level1_ = AddMarkers(
        plot, QStringLiteral("Уровень 1"),
        QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(chart_colors::kLevel1, 1), Qt::NoBrush, 8));
    totals_ = AddMarkers(
        plot, QStringLiteral("Итог"),
        QCPScatterStyle(QCPScatterStyle::ssDiamond, chart_colors::kTotal, chart_colors::kTotal, 8));
    shifts_->setDataPlottable(level1_);
    FollowInLegend(shifts_, totals_);
    for (QCPGraph* events : {level1_, totals_}) {
        events->setSelectable(QCP::stSingleData);
        events->setSelectionDecorator(EventDecorator());
    }
    // Needed for a click on a marker to select it and raise selectionChangedByUser.
    plot->setInteraction(QCP::iSelectPlottables);
    // Thousands of markers follow a drag or a wheel step at once this way.
    plot->setNoAntialiasingOnDrag(true);

    connect(plot, &QCustomPlot::selectionChangedByUser, this, &ForecastPlot::userSelectionChanged);
    connect(plot, &QCustomPlot::mousePress, this, &ForecastPlot::mousePressed);
    connect(plot, &QCustomPlot::mouseMove, this, &ForecastPlot::mouseMoved);
    connect(plot, &QCustomPlot::mouseRelease, this, &ForecastPlot::mouseReleased);
    // Every change of the date range passes through keepRangeSensible, whether the user or this
    // class made it.
    connect(plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &ForecastPlot::keepRangeSensible);
}

void ForecastPlot::setRecord(std::shared_ptr<const RunRecord> record, bool keepRange) {
    record_ = std::move(record);
    const RunRecord& r = *record_;
    // New tickers per record, now with the window's settings.
    plot_->xAxis->setTicker(QSharedPointer<DateTicker>::create(settings_, plot_));
    plot_->yAxis->setTicker(QSharedPointer<NumberTicker>::create(settings_));

    QVector<double> keys, values;
    keys.reserve(static_cast<qsizetype>(r.rows.size()));
    values.reserve(keys.capacity());
    for (const RecordedRow& row : r.rows) {
        keys.append(row.dayIndex);
        values.append(row.value);
    }
    input_->setData(keys, values);

    keys.clear();
    values.clear();
    for (std::size_t i = 0; i < r.windowSynthesis.size(); ++i) {
        keys.append(static_cast<double>(r.windowStart) + static_cast<double>(i));
        values.append(r.windowSynthesis[i]);
    }
    extension_->setData(keys, values, true);

    eventOrder_.resize(r.events.size());
    std::iota(eventOrder_.begin(), eventOrder_.end(), 0);
    // Stable, so events on the same day keep their order in the record; the keys then ascend,
    // which the sorted setData calls below rely on.
    std::stable_sort(eventOrder_.begin(), eventOrder_.end(),
                     [&r](int a, int b) { return r.events[a].day < r.events[b].day; });
    QVector<double> level1, totals, below, above;
    keys.clear();
    for (const int e : eventOrder_) {
        const RecordedEvent& event = r.events[static_cast<std::size_t>(e)];
        keys.append(event.day);
        level1.append(event.Level(1));
        totals.append(event.total);
        // Below and above are the error-bar lengths from the level-1 value: level 1 of 5 and total
        // 8 give above 3, below 0, a bar from 5 to 8.
        const double shift = event.total - event.Level(1);
        below.append(shift < 0 ? -shift : 0);
        above.append(shift > 0 ? shift : 0);
    }
    level1_->setData(keys, level1, true);
    totals_->setData(keys, totals, true);
    shifts_->setData(below, above);

    const auto [firstRow, lastRow] = r.FirstAndLastRows();
    // The span runs from the first input row (or the window start without rows) to the latest of
    // the last row, the window end and the last event; the threshold line and the range limits use
    // it.
    firstDay_ = firstRow ? firstRow->dayIndex : r.windowStart;
    lastDay_ = lastRow ? lastRow->dayIndex : firstDay_;
    if (!r.windowSynthesis.empty()) lastDay_ = std::max<double>(lastDay_, r.WindowEnd());
    if (!keys.isEmpty()) lastDay_ = std::max(lastDay_, keys.back());
    // During a drag the line stays where the pointer put it, not where the new record's threshold
    // is.
    if (!dragging_) drawThreshold(r.threshold);

    // The old fit belongs to another record; the name marks it as pending until setHistoryFit.
    fit_->data()->clear();
    fit_->setName(kFitName + QStringLiteral(" (вычисляется…)"));
    hasFit_ = false;

    QString title =
        QStringLiteral("Вводные данные: %1")
            .arg(QString::fromStdString(CountOf(static_cast<int64_t>(r.rows.size()), nouns::kRow)));
    if (firstRow) {
        title += QStringLiteral(" с %1 по %2")
                     .arg(DateTimeText(firstRow->dateTime, settings_),
                          DateTimeText(lastRow->dateTime, settings_));
    }
    title += QStringLiteral("\nпрогноз до %1: %2 выше порога %3")
                 .arg(DateTimeText(r.endDate, settings_),
                      QString::fromStdString(
                          CountOf(static_cast<int64_t>(r.events.size()), nouns::kEvent)),
                      ValueText(r.threshold, settings_));
    title_->setText(title);

    // Marker indices of the old record mean nothing now, so any selection is dropped.
    highlightEvent(-1);
    // keepRange leaves the axes alone; otherwise the first view is the forecast window or the
    // whole run, chosen by firstView_.
    if (keepRange) {
        plot_->replot(QCustomPlot::rpQueuedReplot);
    } else if (firstView_ == FirstView::Forecast) {
        showForecast();
    } else {
        resetRange();
    }
}

void ForecastPlot::drawThreshold(double threshold) {
    threshold_->setData({firstDay_, lastDay_}, {threshold, threshold}, true);
}

bool ForecastPlot::onThreshold(const QPointF& pos) const {
    if (!record_ || !threshold_->visible() || !plot_->axisRect()->rect().contains(pos.toPoint())) {
        return false;
    }
    // The threshold graph holds two points of equal value, so the first gives the line's height; a
    // press within 4 pixels of it counts.
    const double y = plot_->yAxis->coordToPixel(threshold_->data()->begin()->value);
    return std::abs(pos.y() - y) <= 4;
}

double ForecastPlot::thresholdAt(double y) const {
    // The value under the pointer, rounded by RoundedForPointer against the visible value span.
    return RoundedForPointer(plot_->yAxis->pixelToCoord(y), plot_->yAxis->range().size());
}

void ForecastPlot::mousePressed(QMouseEvent* event) {
    // Only a plain left press on the line starts a drag; anything else leaves range dragging to
    // QCustomPlot.
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier ||
        !onThreshold(event->position())) {
        return;
    }
    // The line moves, not the view.
    dragging_ = true;
    // Range drag is off until release, so the view does not pan while the line moves.
    plot_->setInteraction(QCP::iRangeDrag, false);
}

void ForecastPlot::mouseMoved(QMouseEvent* event) {
    if (!dragging_) {
        // With no drag and no button held, the cursor only shows whether the line can be grabbed.
        if (event->buttons() == Qt::NoButton) {
            plot_->setCursor(onThreshold(event->position()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
        }
        return;
    }
    const double threshold = thresholdAt(event->position().y());
    drawThreshold(threshold);
    plot_->replot(QCustomPlot::rpQueuedReplot);
    emit thresholdDragged(threshold);
}

void ForecastPlot::mouseReleased(QMouseEvent* event) {
    if (!dragging_) return;
    dragging_ = false;
    plot_->setInteraction(QCP::iRangeDrag, true);
    // The release reports the final value once more, from where the button was let go.
    emit thresholdDragged(thresholdAt(event->position().y()));
}

void ForecastPlot::setHistoryFit(const HistoryFit& fit) {
    QVector<double> keys, values;
    keys.reserve(static_cast<qsizetype>(fit.values.size()));
    values.reserve(keys.capacity());
    for (std::size_t i = 0; i < fit.values.size(); ++i) {
        // Fit points are fit.step days apart from fit.firstDay: firstDay 100 and step 5 give 100,
        // 105, 110…
        keys.append(static_cast<double>(fit.firstDay) +
                    static_cast<double>(i) * static_cast<double>(fit.step));
        values.append(fit.values[i]);
    }
    fit_->setData(keys, values, true);
    fit_->setName(kFitName);
    hasFit_ = true;
    // A view still as last reset is reset again the same way so the fit is taken into its ranges;
    // a view the user moved is only redrawn.
    if (atReset_ && shownView_ == FirstView::Forecast) {
        showForecast();
    } else if (atReset_) {
        resetRange();
    } else {
        plot_->replot(QCustomPlot::rpQueuedReplot);
    }
}

void ForecastPlot::resetRange() {
    // settingRange_ keeps keepRangeSensible from clearing atReset_ for these changes.
    settingRange_ = true;
    // Value range from the visible plottables only; the date range is then set from the span with
    // a 2% margin, at least one day: days 0…1000 give -20…1020.
    plot_->rescaleAxes(true);
    const double margin = std::max(1.0, 0.02 * (lastDay_ - firstDay_));
    plot_->xAxis->setRange(firstDay_ - margin, lastDay_ + margin);
    const QCPRange values = plot_->yAxis->range();
    double valueMargin = 0.05 * values.size();
    // A zero or NaN span gets 10% of the centre's size, at least 1: values all 50 give 45…55.
    if (!(valueMargin > 0)) valueMargin = std::max(1.0, 0.1 * std::abs(values.center()));
    plot_->yAxis->setRange(values.lower - valueMargin, values.upper + valueMargin);
    settingRange_ = false;
    atReset_ = true;
    shownView_ = FirstView::Whole;
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void ForecastPlot::showForecast() {
    // With fewer than two synthesis points there is no forecast to frame, so the whole run is
    // shown.
    if (!record_ || record_->windowSynthesis.size() < 2) {
        resetRange();
        return;
    }
    const double windowStart = record_->windowStart;
    const double windowEnd = std::max<double>(record_->WindowEnd(), lastDay_);
    const double length = windowEnd - windowStart;
    // A little less history than forecast, so that the forecast keeps more
    // than half the width with the margins.
    const double from = std::max(firstDay_, windowStart - 0.8 * length);
    const double margin = std::max(1.0, 0.02 * (windowEnd - from));
    const QCPRange keys(from - margin, windowEnd + margin);
    bool any = false;
    QCPRange values;
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        const QCPAbstractPlottable* plottable = plot_->plottable(i);
        if (!plottable->visible()) continue;
        bool found = false;
        // Values only of visible plottables and only inside the chosen dates, joined into one
        // range.
        const QCPRange range = plottable->getValueRange(found, QCP::sdBoth, keys);
        if (!found) continue;
        values =
            any ? QCPRange(std::min(values.lower, range.lower), std::max(values.upper, range.upper))
                : range;
        any = true;
    }
    // With nothing in the dates, the view is framed around the threshold.
    if (!any) values = QCPRange(record_->threshold - 1, record_->threshold + 1);
    double valueMargin = 0.05 * values.size();
    if (!(valueMargin > 0)) valueMargin = std::max(1.0, 0.1 * std::abs(values.center()));
    settingRange_ = true;
    plot_->xAxis->setRange(keys);
    plot_->yAxis->setRange(values.lower - valueMargin, values.upper + valueMargin);
    settingRange_ = false;
    atReset_ = true;
    shownView_ = FirstView::Forecast;
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void ForecastPlot::centreOnEvent(int event) {
    if (!record_ || event < 0 || event >= static_cast<int>(record_->events.size())) return;
    const double day = record_->events[static_cast<std::size_t>(event)].day;
    double size = plot_->xAxis->range().size();
    const double full = lastDay_ - firstDay_ + 1;
    // The current zoom is kept unless it is wider than a quarter of the run; then a tenth of the
    // run, at least 30 days: run 1000, view 600 gives 100 days, day ±50.
    if (size > full / 4) size = std::max(30.0, full / 10);
    // This change does not set settingRange_, so keepRangeSensible clears atReset_ and a later fit
    // no longer refits the view.
    plot_->xAxis->setRange(day - size / 2, day + size / 2);
    highlightEvent(event);
}

void ForecastPlot::highlightEvent(int event) {
    // The record index is looked up in eventOrder_ to find its marker; the same index is selected
    // in both event series, as they share their key order.
    const auto it = std::find(eventOrder_.begin(), eventOrder_.end(), event);
    if (event < 0 || it == eventOrder_.end()) {
        highlighted_ = -1;
        level1_->setSelection(QCPDataSelection());
        totals_->setSelection(QCPDataSelection());
    } else {
        highlighted_ = event;
        const int marker = static_cast<int>(it - eventOrder_.begin());
        const QCPDataSelection selection(QCPDataRange(marker, marker + 1));
        level1_->setSelection(selection);
        totals_->setSelection(selection);
    }
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

int ForecastPlot::eventAt(int markerIndex) const {
    return eventOrder_[static_cast<std::size_t>(markerIndex)];
}

void ForecastPlot::userSelectionChanged() {
    for (QCPGraph* events : {level1_, totals_}) {
        const QCPDataSelection selection = events->selection();
        if (selection.isEmpty()) continue;
        // The first series with a selection decides; highlightEvent then selects the same event in
        // the other one too.
        const int event = eventAt(selection.dataRange().begin());
        highlightEvent(event);
        emit eventChosen(event);
        return;
    }
    // A click that selected nothing clears the highlight.
    highlighted_ = -1;
}

void ForecastPlot::keepRangeSensible(const QCPRange& range) {
    // Any change not made by resetRange or showForecast means the view no longer stands as reset.
    if (!settingRange_) atReset_ = false;
    // Neither closer than a few days nor so far out that the run is a dot.
    const double full = lastDay_ - firstDay_ + 1;
    const double minSize = 3;
    const double maxSize = 4 * full + 60;
    QCPRange bounded = range;
    // Too narrow or too wide ranges keep their centre and get the nearest allowed width, then are
    // shifted into the allowed dates: days 0…99 give widths 3…460 within -230…329.
    if (range.size() < minSize || range.size() > maxSize) {
        const double half = std::clamp(range.size(), minSize, maxSize) / 2;
        bounded = QCPRange(range.center() - half, range.center() + half);
    }
    const double low = firstDay_ - 2 * full - 30;
    const double high = lastDay_ + 2 * full + 30;
    if (bounded.lower < low) bounded += low - bounded.lower;
    if (bounded.upper > high) bounded -= bounded.upper - high;
    // The nested rangeChanged this raises finds the range already bounded and stops.
    if (bounded != range) plot_->xAxis->setRange(bounded);
}

QString ForecastPlot::tipText(const QPointF& pos) const {
    if (!record_) return QString();
    const RunRecord& r = *record_;
    const PlotPoint point =
        NearestPoint({{level1_, totals_, input_}, {extension_, fit_, threshold_}}, pos);
    if (!point.plottable) return QString();
    const auto* graph = static_cast<const QCPGraph*>(point.plottable);
    const QCPGraphData& data = *graph->data()->at(point.index);
    const QString day = DayText(static_cast<int32_t>(data.key), settings_);
    if (graph == level1_ || graph == totals_) {
        // Marker index to record index, shown counted from 1.
        const int event = eventAt(point.index);
        return Tip(
            QStringLiteral("Событие %1, %2")
                .arg(event + 1)
                .arg(graph == level1_ ? QStringLiteral("уровень 1") : QStringLiteral("итог")),
            day, data.value, settings_);
    }
    if (graph == input_) {
        // Input points hold no row number, so the first row with the same day and value is taken;
        // its tip shows the row's full date and time.
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            const RecordedRow& row = r.rows[i];
            if (row.dayIndex == data.key && row.value == data.value) {
                return Tip(QStringLiteral("Вводные данные, строка %1").arg(i + 1),
                           DateTimeText(row.dateTime, settings_), row.value, settings_);
            }
        }
    }
    // The threshold is the same on every date, so its tip shows only the value.
    if (graph == threshold_) {
        return graph->name() + QLatin1Char('\n') + ValueText(data.value, settings_);
    }
    return Tip(graph == fit_ ? kFitName : graph->name(), day, data.value, settings_);
}

}  // namespace torv
