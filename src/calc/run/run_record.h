#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "calc/base/run_limits.h"
#include "calc/trig/sincos.h"

namespace torv {

/// One input row as the run read it.
struct RecordedRow {
    int32_t dayIndex = 0;
    /// The row's date-time value (days since 30 December 1899).
    double dateTime = 0;
    double value = 0;
};

/// One level's spectrum and the peak bins selected from it.
struct RecordedLevel {
    /// Bin k (1..10000) at index k, as bins are numbered; index 0 holds 0.
    std::vector<double> cosSum;
    std::vector<double> sinSum;
    std::vector<double> amplitude;
    /// The peak bins in increasing order: their count is the level's PeakCount.
    std::vector<int32_t> peakBins;
};

/// One forecast event.
struct RecordedEvent {
    int32_t day = 0;
    /// Level L's value at the event's day at index L - 1.
    std::array<double, kLevelCount> levels{};
    /// The 20 level values added in level order, each partial sum a double.
    double total = 0;

    double Level(int level) const { return levels[static_cast<std::size_t>(level - 1)]; }
};

/// What one completed run read and found, copied out of the calculation's
/// storage when the run ended. Front ends that draw, export or report a run
/// read this value instead of the storage, which the next run overwrites; it
/// never changes once made, so it can be shared with other threads.
struct RunRecord {
    /// The sine/cosine the run used.
    TrigKernel trig = TrigKernel::Fast;
    /// When the run ended, by the system clock: what reports say of it.
    std::chrono::system_clock::time_point completedAt{};

    std::vector<RecordedRow> rows;
    /// The forecast end date as read, and its day index.
    double endDate = 0;
    int32_t endDay = 0;
    double threshold = 0;

    /// The ForecastWindow: from the last input row's day to the end day. Its
    /// level-1 synthesis at day windowStart + i is windowSynthesis[i]; empty
    /// when the end day lies before the window's start.
    int32_t windowStart = 0;
    std::vector<double> windowSynthesis;

    /// Level L at index L - 1.
    std::array<RecordedLevel, kLevelCount> levels;

    std::vector<RecordedEvent> events;

    const RecordedLevel& Level(int level) const {
        return levels[static_cast<std::size_t>(level - 1)];
    }
    int32_t WindowEnd() const {
        return windowStart + static_cast<int32_t>(windowSynthesis.size()) - 1;
    }
    /// The input rows of the earliest and of the latest day, which need not
    /// be the first and last rows typed; null without rows.
    std::pair<const RecordedRow*, const RecordedRow*> FirstAndLastRows() const;
    /// Bytes the record holds, for reports of what it costs.
    std::size_t ByteSize() const;
};

/// Level `level`'s synthesis at a day, computed from the recorded spectrum
/// exactly as the run computes it and rounded to double as the window's days
/// are: at the window's days it gives windowSynthesis bit for bit. Throws
/// InvalidOpError when the level has no peak and OverflowError when the value
/// leaves the double range.
double LevelSynthesis(const RunRecord& record, int level, int32_t day);

}  // namespace torv
