/*
 * Draws one recorded level's amplitude spectrum with its peak bins marked, against the period in
 * days on a logarithmic axis or against the bin number, and ranks the distinct peaks. Each setter
 * stores its value and calls redraw. redraw rebuilds the x ticker and label, both graphs' data and
 * the title, then calls resetRange. tipText turns the nearest point's key back into a bin, so it
 * must invert keyOf for the current byPeriod_.
 */
#include "chart/spectrum_plot.h"

#include <qcustomplot.h>

#include <algorithm>
#include <unordered_set>

#include "chart/chart_style.h"
#include "chart/chart_text.h"
#include "chart/chart_tickers.h"
#include "chart/plot_interaction.h"
#include "text/russian_plural.h"

namespace torv {

namespace {

// The noun forms CountOf uses for the number of peaks in the title.
constexpr RussianNoun kPeak{"пик", "пика", "пиков"};

}  // namespace

std::vector<int32_t> StrongestPeaks(const RecordedLevel& level, std::size_t count) {
    // On whole days cos(2πkt/N) equals cos(2π(N-k)t/N) and the sines differ
    // only in sign, so bins k and N - k (N = kBinCount) hold one component
    // with amplitudes equal up to rounding. It is named by the lower bin,
    // whose period of N / k days is the one in the rows.
    std::vector<int32_t> bins;
    std::unordered_set<int32_t> shown;
    for (const int32_t bin : level.peakBins) {
        // Bin N - 3 folds to 3, and bin 3 stays 3. Bins of N or more are kept as they are. The set
        // keeps only the first bin seen for each folded value, in peakBins order.
        const int32_t lower = bin < kBinCount ? std::min(bin, kBinCount - bin) : bin;
        if (shown.insert(lower).second) bins.push_back(lower);
    }
    const auto amplitude = [&level](int32_t bin) {
        return level.amplitude[static_cast<std::size_t>(bin)];
    };
    // Equal amplitudes are ordered by the lower bin, so the result does not depend on the order of
    // peakBins. Amplitudes are read at the folded bin.
    std::stable_sort(bins.begin(), bins.end(), [&](int32_t a, int32_t b) {
        return amplitude(a) > amplitude(b) || (amplitude(a) == amplitude(b) && a < b);
    });
    // When there are fewer peaks than `count`, all of them are returned; a `count` of 0 gives
    // none.
    if (bins.size() > count) bins.resize(count);
    return bins;
}

SpectrumPlot::SpectrumPlot(QCustomPlot* plot, RegionalSettings settings)
    : QObject(plot), settings_(std::move(settings)), plot_(plot) {
    title_ = PreparePlot(plot);
    plot->yAxis->setLabel(QStringLiteral("Амплитуда"));
    amplitudes_ = plot->addGraph();
    amplitudes_->setName(QStringLiteral("Амплитуда"));
    amplitudes_->setSelectable(QCP::stNone);
    amplitudes_->setPen(QPen(chart_colors::kExtension, 1.2));
    peaks_ = plot->addGraph();
    peaks_->setName(QStringLiteral("Пики"));
    peaks_->setSelectable(QCP::stNone);
    peaks_->setLineStyle(QCPGraph::lsNone);
    peaks_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle,
                                            QPen(chart_colors::kThreshold, 1.5), Qt::NoBrush, 7));
}

void SpectrumPlot::setRecord(std::shared_ptr<const RunRecord> record) {
    record_ = std::move(record);
    redraw();
}

void SpectrumPlot::setLevel(int level) {
    // Out-of-range levels are clamped: 0 becomes 1, and anything above kLevelCount becomes
    // kLevelCount.
    level_ = std::clamp(level, 1, kLevelCount);
    redraw();
}

void SpectrumPlot::setByPeriod(bool byPeriod) {
    byPeriod_ = byPeriod;
    redraw();
}

void SpectrumPlot::redraw() {
    const RegionalSettings& settings = settings_;
    QCPAxis* x = plot_->xAxis;
    if (byPeriod_) {
        x->setScaleType(QCPAxis::stLogarithmic);
        // The logarithmic axis needs positive keys. Periods kBinCount / bin are positive because
        // bins start at 1.
        x->setTicker(QSharedPointer<LogNumberTicker>::create(settings));
        x->setLabel(QStringLiteral("Период, дни"));
    } else {
        x->setScaleType(QCPAxis::stLinear);
        x->setTicker(QSharedPointer<NumberTicker>::create(settings));
        x->setLabel(QStringLiteral("Номер гармоники"));
    }
    plot_->yAxis->setTicker(QSharedPointer<NumberTicker>::create(settings));

    QVector<double> keys, values, peakKeys, peakValues;
    if (record_) {
        const RecordedLevel& level = record_->Level(level_);
        // Bin 0 is left out; its period would be a division by zero.
        for (std::size_t bin = 1; bin < level.amplitude.size(); ++bin) {
            keys.append(keyOf(static_cast<int32_t>(bin)));
            values.append(level.amplitude[bin]);
        }
        for (const int32_t bin : level.peakBins) {
            peakKeys.append(keyOf(bin));
            peakValues.append(level.amplitude[static_cast<std::size_t>(bin)]);
        }
        // Without a record, both graphs are emptied but the title keeps its last text.
        title_->setText(QStringLiteral("Спектр уровня %1: %2")
                            .arg(level_)
                            .arg(QString::fromStdString(
                                CountOf(static_cast<int64_t>(level.peakBins.size()), kPeak))));
    }
    amplitudes_->setData(keys, values);
    peaks_->setData(peakKeys, peakValues);
    resetRange();
}

void SpectrumPlot::resetRange() {
    plot_->rescaleAxes();
    const QCPRange values = plot_->yAxis->range();
    // The value axis starts at zero or below and gets 5% headroom above the top, so 0..200 becomes
    // 0..210.
    plot_->yAxis->setRange(std::min(0.0, values.lower), values.upper + 0.05 * values.size());
    if (byPeriod_) {
        // The x range does not follow the data. The period axis runs from 0.9 days to a tenth
        // beyond kBinCount days, and the bin axis runs from 0 to kBinCount + 1.
        plot_->xAxis->setRange(0.9, static_cast<double>(kBinCount) * 1.1);
    } else {
        plot_->xAxis->setRange(0, kBinCount + 1);
    }
    // A queued replot lets several setter calls in a row draw once.
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

QString SpectrumPlot::tipText(const QPointF& pos) const {
    if (!record_) return QString();
    // Peaks are tried first, so a marker wins over the line point at the same bin.
    const PlotPoint point = NearestPoint({{peaks_}, {amplitudes_}}, pos);
    if (!point.plottable) return QString();
    // The static_cast holds because both candidates are QCPGraphs. Comparing with peaks_ below
    // chooses the "peak" wording.
    const auto* graph = static_cast<const QCPGraph*>(point.plottable);
    const QCPGraphData& data = *graph->data()->at(point.index);
    // The bin back from its key: periods are 10000 / bin, exact enough to
    // round.
    const auto bin = static_cast<int32_t>(
        std::lround(byPeriod_ ? static_cast<double>(kBinCount) / data.key : data.key));
    const RegionalSettings& settings = settings_;
    return QStringLiteral("%1 %2\nПериод, дни: %3\nАмплитуда: %4")
        .arg(graph == peaks_ ? QStringLiteral("Пик, гармоника") : QStringLiteral("Гармоника"))
        .arg(bin)
        .arg(ValueText(PeriodOfBin(bin), settings), ValueText(data.value, settings));
}

}  // namespace torv
