#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "calc/base/run_limits.h"
#include "calc/store/work_store.h"

namespace torv {

/// One level's spectrum and peak bins as a completed run selected them,
/// held by whoever keeps that run's record: bins indexed 1..10000.
struct KnownSpectrum {
    const double* cosSum = nullptr;
    const double* sinSum = nullptr;
    const double* amplitude = nullptr;
    const int32_t* peakBins = nullptr;
    int32_t peakCount = 0;
};

/// What completed runs on one set of input rows computed that a later run on
/// the same rows computes again to the bit: everything that depends only on
/// the rows (each level's spectrum, peaks and residual series), the level-1
/// synthesis of the window days computed so far, and each level's value at
/// the event days found so far. A run whose rows are these replays the 20
/// levels from it, computing only new window days and new event days, and
/// leaves the work storage as the full calculation would, also when it fails
/// or is cancelled.
class LevelReuse {
public:
    /// Whether the stored rows (count, day indices and values, bit for bit)
    /// are those this was kept for.
    bool Matches(const WorkStore& store) const;

    /// Takes in what the completed run left in `store`, its levels'
    /// spectra being `levels` (which must outlive this, or the next Keep):
    /// rows other than those kept start afresh.
    void Keep(const WorkStore& store, const std::array<KnownSpectrum, kLevelCount>& levels);
    /// Forgets everything kept.
    void Clear();

    /// The level's spectrum and peaks into the store, as Spectrum and
    /// PeakSelection write them.
    void RestoreSpectrum(WorkStore& store, int level) const;
    /// LevelSeries row `level` + 1, as Residual writes it.
    void RestoreResidual(WorkStore& store, int level) const;

    /// Level-1 synthesis of the window days from the window's first, as
    /// many as were computed.
    const std::vector<double>& WindowDays() const { return windowDays_; }
    /// Level `level`'s value at an event day, when known.
    const double* EventValue(int32_t day, int level) const;

    /// Bytes kept.
    std::size_t ByteSize() const;

private:
    std::vector<int32_t> dayIndex_;
    std::vector<double> value_;
    std::array<KnownSpectrum, kLevelCount> levels_{};
    /// LevelSeries rows 2..21, entries 1..InputCount.
    std::vector<std::vector<double>> residuals_;
    std::vector<double> windowDays_;
    /// Each event day's level values, level L at index L - 1.
    std::unordered_map<int32_t, std::array<double, kLevelCount>> eventValues_;
};

}  // namespace torv
