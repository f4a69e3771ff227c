#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "calc/run/run_record.h"
#include "text/regional_settings.h"

class QCustomPlot;
class QCPGraph;
class QCPTextElement;

namespace torv {

/// The period in days of spectrum bin `bin`.
inline double PeriodOfBin(int32_t bin) {
    return static_cast<double>(kBinCount) / static_cast<double>(bin);
}

/// A level's `count` peak components of greatest amplitude, strongest first
/// (the lower bin first among equals), each once: of the twin bins k and
/// kBinCount - k the lower stands for both (bin kBinCount, whose twin is
/// the mean, stands for itself).
std::vector<int32_t> StrongestPeaks(const RecordedLevel& level, std::size_t count);

/// The Spectrum view: one level's amplitude for every bin, against the
/// period in days on a logarithmic axis or against the bin, its peak bins
/// marked.
class SpectrumPlot : public QObject {
    Q_OBJECT

public:
    /// Dates and numbers are shown in `settings`.
    SpectrumPlot(QCustomPlot* plot, RegionalSettings settings);

    QCustomPlot* plot() const { return plot_; }
    void setRecord(std::shared_ptr<const RunRecord> record);
    /// 1..20.
    void setLevel(int level);
    int level() const { return level_; }
    /// Against the period (true, the default) or the bin.
    void setByPeriod(bool byPeriod);
    bool byPeriod() const { return byPeriod_; }

    void resetRange();
    /// The bin under the pointer with its period and amplitude; empty when
    /// nothing is near.
    QString tipText(const QPointF& pos) const;

    QCPGraph* amplitudes() const { return amplitudes_; }
    QCPGraph* peaks() const { return peaks_; }

private:
    RegionalSettings settings_;
    void redraw();
    double keyOf(int32_t bin) const { return byPeriod_ ? PeriodOfBin(bin) : bin; }

    QCustomPlot* plot_;
    QCPTextElement* title_;
    QCPGraph* amplitudes_;
    QCPGraph* peaks_;
    std::shared_ptr<const RunRecord> record_;
    int level_ = 1;
    bool byPeriod_ = true;
};

}  // namespace torv
