/*
 * Draws one origin of a hindcast: the history's events as impulses, the run's events in the
 * origin's scored day span as triangles with a shaded tolerance band around each, and the matched
 * history events as stars. The plan's origin supplies the cut date, the scored days and the actual
 * events, while the result's origin at the same index supplies the run's events and the score. The
 * value axis is sized from the largest and smallest values among the history events and the kept
 * run events.
 */
#include "chart/hindcast_timeline.h"

#include <qcustomplot.h>

#include <algorithm>
#include <vector>

#include "calc/base/run_limits.h"
#include "chart/chart_style.h"
#include "chart/chart_tickers.h"
#include "text/text_conversions.h"

namespace torv {

void DrawOriginTimeline(QCustomPlot* plot, QCPTextElement* title, const HindcastResult& result,
                        int origin, int32_t tolerance, const RegionalSettings& settings) {
    plot->clearPlottables();
    plot->clearItems();
    // An index out of range leaves the plot cleared and redrawn empty; the title, tickers and
    // labels keep whatever they showed before.
    if (origin < 0 || origin >= static_cast<int>(result.origins.size())) {
        plot->replot();
        return;
    }
    const HindcastOrigin& o = result.plan.origins[static_cast<std::size_t>(origin)];
    const OriginResult& r = result.origins[static_cast<std::size_t>(origin)];
    plot->xAxis->setTicker(QSharedPointer<DateTicker>::create(settings, plot));
    plot->yAxis->setTicker(QSharedPointer<NumberTicker>::create(settings));
    plot->yAxis->setLabel(QStringLiteral("Значение"));
    // The origin is numbered from one in the title, and its last scored day is turned into a date
    // by adding kDayEpoch before it is formatted.
    title->setText(QStringLiteral("Точка %1: строки до %2, оценка по %3")
                       .arg(origin + 1)
                       .arg(QString::fromStdString(DateTimeToText(o.cutDate, settings)))
                       .arg(QString::fromStdString(
                           DateTimeToText(static_cast<double>(o.lastDay) + kDayEpoch, settings))));
    // The alarms: ±T days around each forecast event.
    double top = 0;
    // Both bounds start at zero, so the value axis always includes zero, even when every value is
    // positive or every value is negative.
    double bottom = 0;
    for (const ActualEvent& a : o.actual) {
        top = std::max(top, a.value);
        bottom = std::min(bottom, a.value);
    }
    // The run's events on the scored days: those the score counts.
    std::vector<RecordedEvent> events;
    // Only events from firstDay to lastDay inclusive are kept; these alone are drawn and set the
    // scale.
    for (const RecordedEvent& e : r.events) {
        if (e.day >= o.firstDay && e.day <= o.lastDay) events.push_back(e);
    }
    for (const RecordedEvent& e : events) {
        top = std::max(top, e.total);
        bottom = std::min(bottom, e.total);
    }
    // Leaves 15% headroom, so a largest value of 40 gives a top of 46. When nothing lies above
    // zero the top becomes 1, so the axis still has height. The bottom stays 0 unless some value
    // is negative.
    top = top > 0 ? top * 1.15 : 1;
    bottom *= 1.15;
    for (const RecordedEvent& e : events) {
        auto* band = new QCPItemRect(plot);
        // The band runs half a day past the tolerance on each side to cover whole days: day 100
        // with a tolerance of 3 spans 96.5 to 103.5.
        band->topLeft->setCoords(e.day - tolerance - 0.5, top);
        band->bottomRight->setCoords(e.day + tolerance + 0.5, bottom);
        band->setPen(Qt::NoPen);
        QColor fill = chart_colors::kExtension;
        // A translucent fill keeps overlapping bands, and the points drawn over them, visible.
        fill.setAlpha(40);
        band->setBrush(fill);
    }
    auto* actual = new QCPGraph(plot->xAxis, plot->yAxis);
    actual->setName(QStringLiteral("События истории"));
    // Impulses draw a stem from the value zero up to each event's value.
    actual->setLineStyle(QCPGraph::lsImpulse);
    actual->setPen(QPen(chart_colors::kInput, 2));
    actual->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 7));
    for (const ActualEvent& a : o.actual) actual->addData(a.day, a.value);
    auto* forecast = new QCPGraph(plot->xAxis, plot->yAxis);
    forecast->setName(QStringLiteral("Прогноз (± допуск)"));
    forecast->setLineStyle(QCPGraph::lsNone);
    forecast->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssTriangle, chart_colors::kExtension,
                                              chart_colors::kExtension, 9));
    for (const RecordedEvent& e : events) forecast->addData(e.day, e.total);
    auto* hits = new QCPGraph(plot->xAxis, plot->yAxis);
    hits->setName(QStringLiteral("Совпадения"));
    hits->setLineStyle(QCPGraph::lsNone);
    hits->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssStar, chart_colors::kThreshold,
                                          chart_colors::kThreshold, 12));
    // Stars sit on the matched history event's day and value, so they land on the heads of the
    // impulses they matched.
    for (const Hit& h : r.score.matched) hits->addData(h.actual.day, h.actual.value);
    // One day of margin on each side of the scored span.
    plot->xAxis->setRange(o.firstDay - 1, o.lastDay + 1);
    // 3% of the span is added below the bottom so that points there are not cut off; the top
    // already has its headroom.
    plot->yAxis->setRange(bottom - (top - bottom) * 0.03, top);
    plot->legend->setVisible(true);
    plot->replot();
}

}  // namespace torv
