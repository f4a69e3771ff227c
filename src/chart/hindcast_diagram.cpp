/*
 * Draws the error diagram of a hindcast into a prepared QCustomPlot, first dropping whatever
 * plottables and items it held. The chance mean and its 95% edge come from the result as ready
 * (fraction, miss rate) pairs. The forecast's curve is the result's error diagram read backwards
 * between two fixed end points. The current threshold and the baselines are single-point graphs,
 * so each gets its own legend entry. The axes are fixed to the unit square, and the area skill
 * score is written in a corner before one replot.
 */
#include "chart/hindcast_diagram.h"

#include <qcustomplot.h>

#include <cmath>

#include "chart/chart_style.h"
#include "chart/chart_tickers.h"
#include "text/text_conversions.h"

namespace torv {
namespace {

// Rounds to two decimals before the shortest text is made, so 0.12345 becomes 0.12 and is then
// written with the regional settings.
QString Rounded(double value, const RegionalSettings& settings) {
    return QString::fromStdString(ShortestNumberText(std::round(value * 100) / 100, settings));
}

/// One point of a legend entry of its own.
QCPGraph* Point(QCustomPlot* plot, const QString& name, QCPScatterStyle::ScatterShape shape,
                const QColor& color, double size, double x, double y) {
    // A graph of its own per point gives each point a named legend entry; being built on the
    // plot's axes, it is registered with the plot, which owns it from then on.
    auto* graph = new QCPGraph(plot->xAxis, plot->yAxis);
    graph->setName(name);
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setScatterStyle(QCPScatterStyle(shape, color, color, size));
    graph->addData(x, y);
    return graph;
}

}  // namespace

void DrawErrorDiagram(QCustomPlot* plot, QCPTextElement* title, const HindcastResult& result,
                      const RegionalSettings& settings) {
    // Clearing first lets the diagram be redrawn for a new result without old curves, points or
    // the score text piling up.
    plot->clearPlottables();
    plot->clearItems();
    title->setText(QStringLiteral("Диаграмма ошибок: все пороги сразу"));
    plot->xAxis->setLabel(QStringLiteral("Доля дней под тревогой"));
    plot->yAxis->setLabel(QStringLiteral("Доля пропущенных событий"));
    plot->xAxis->setTicker(QSharedPointer<NumberTicker>::create(settings));
    plot->yAxis->setTicker(QSharedPointer<NumberTicker>::create(settings));
    // The number of actual events, the denominator of every miss rate drawn as a point below.
    const int64_t actual = result.pooled.actual;
    // Random alarms of each threshold's number: their mean and the miss
    // rate they beat in only 5% of the draws.
    auto* chance = new QCPCurve(plot->xAxis, plot->yAxis);
    chance->setName(QStringLiteral("Случайные тревоги, в среднем"));
    chance->setPen(QPen(chart_colors::kShift, 1, Qt::DashLine));
    // QCPCurve keeps points in the order they are added, so each line follows the pairs as given
    // even where the fraction turns back.
    for (const auto& [fraction, missRate] : result.chanceMean) chance->addData(fraction, missRate);
    auto* band = new QCPCurve(plot->xAxis, plot->yAxis);
    band->setName(QStringLiteral("Граница 95% случайных"));
    band->setPen(QPen(chart_colors::kShift, 1, Qt::DotLine));
    for (const auto& [fraction, missRate] : result.chanceEdge) band->addData(fraction, missRate);

    auto* line = new QCPCurve(plot->xAxis, plot->yAxis);
    line->setName(QStringLiteral("Прогноз при разных порогах"));
    line->setPen(QPen(chart_colors::kExtension, 2));
    line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 4));
    // The curve is pinned at (0, 1), where no alarms miss every event, and at (1, 0), where alarms
    // on every day miss none; the result's points are added in reverse order between these ends.
    line->addData(0, 1);
    for (auto p = result.errorDiagram.rbegin(); p != result.errorDiagram.rend(); ++p) {
        line->addData(p->alarmFraction, p->missRate);
    }
    line->addData(1, 0);
    // With no actual events the miss rate would divide by zero, so the points are left out and
    // only the curves are drawn.
    if (actual > 0) {
        // Three hits of four actual events give 1 - 3/4 = 0.25.
        const auto miss = [actual](double hits) { return 1 - hits / static_cast<double>(actual); };
        Point(plot, QStringLiteral("Текущий порог"), QCPScatterStyle::ssDisc,
              chart_colors::kThreshold, 11, result.pooled.alarmFraction(),
              miss(static_cast<double>(result.pooled.hits)));
        // Baselines of any other kind get no point.
        for (const BaselineScore& b : result.baselines) {
            if (b.kind == Baseline::RepeatPeriod) {
                Point(plot, QStringLiteral("Повтор периода"), QCPScatterStyle::ssSquare,
                      chart_colors::kHistoryFit, 10, b.alarmFraction, miss(b.hits));
            } else if (b.kind == Baseline::MeanRate) {
                Point(plot, QStringLiteral("Средняя частота"), QCPScatterStyle::ssDiamond,
                      chart_colors::kTotal, 11, b.alarmFraction, miss(b.hits));
            }
        }
    }
    // Both axes are fractions, so the range is fixed to 0..1 rather than fitted to the data.
    plot->xAxis->setRange(0, 1);
    plot->yAxis->setRange(0, 1);
    plot->legend->setVisible(true);
    auto* score = new QCPItemText(plot);
    // In axis-rect ratio coordinates 0..1 spans the axis rect from left to right and top to
    // bottom, so the text keeps its corner whatever the axis ranges.
    score->position->setType(QCPItemPosition::ptAxisRectRatio);
    // Top right, above the diagonal, where no forecast worth its alarms
    // draws.
    score->position->setCoords(0.97, 0.04);
    score->setPositionAlignment(Qt::AlignRight | Qt::AlignTop);
    score->setTextAlignment(Qt::AlignRight);
    score->setText(
        QStringLiteral("Площадь навыка: %1\nу случайных тревог в 90% случаев: от %2 до %3")
            .arg(Rounded(result.areaSkillScore, settings),
                 Rounded(result.areaSkillBand.first, settings),
                 Rounded(result.areaSkillBand.second, settings)));
    plot->replot();
}

}  // namespace torv
