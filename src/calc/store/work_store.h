#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <vector>

#include "calc/base/run_limits.h"

namespace torv {

static_assert(LDBL_MANT_DIG == 64,
              "long double must be the x87 extended type (64-bit significand)");

/// Rows of doubles indexed from their own first row number and entry 1, as
/// the level tables are numbered.
class LevelTable {
public:
    LevelTable(int firstRow, int lastRow, int32_t entries)
        : firstRow_(firstRow),
          entries_(entries),
          data_(static_cast<std::size_t>(lastRow - firstRow + 1) * (entries + 1), 0.0) {}

    /// Row L as an array indexed 1..entries (index 0 unused).
    double* Row(int level) {
        return &data_[static_cast<std::size_t>(level - firstRow_) * (entries_ + 1)];
    }
    const double* Row(int level) const {
        return &data_[static_cast<std::size_t>(level - firstRow_) * (entries_ + 1)];
    }
    int32_t Entries() const { return entries_; }

private:
    int firstRow_;
    int32_t entries_;
    std::vector<double> data_;
};

/// The calculation's storage for the life of the process: allocated once,
/// zero at start, never reset as a whole. Arrays are indexed from 1 as rows,
/// bins, peaks and events are numbered; index 0 is unused except where noted.
struct WorkStore {
    WorkStore();

    int32_t InputCount = 0;
    /// Slot 0 is EndDate itself; slot r the date-time of input row r minus 36865.
    std::vector<double> DayOffset;
    int32_t EndDay = 0;
    double Threshold = 0;
    std::vector<int32_t> DayIndex;
    std::vector<double> Value;

    std::vector<double> SinSum;
    std::vector<double> CosSum;
    std::vector<double> Amplitude;
    std::vector<int32_t> PeakBin;
    int32_t PeakCount = 0;

    /// Level-1 synthesis of the ForecastWindow, held relative to its first
    /// day: entry t - WindowStart for day t.
    std::vector<double> DaySynthesis;
    int32_t WindowStart = 0;

    std::vector<double> EventDay;
    int32_t EventCount = 0;

    /// Rows 1..20, entries 1..kEventCapacity.
    LevelTable LevelForecast;
    /// Rows 2..21, entries 1..kInputCapacity.
    LevelTable LevelSeries;
    std::vector<double> EventTotal;

    double& EndDate() { return DayOffset[0]; }
    double EndDate() const { return DayOffset[0]; }
};

}  // namespace torv
