#pragma once

#include <cstdint>

namespace torv {

// The calculation's fixed sizes, which front ends need to know too: what a
// run can read and what it can find.

inline constexpr int kBinCount = 10000;
inline constexpr int kLevelCount = 20;
/// The date-time value of day index 0 (5 December 2000).
inline constexpr double kDayEpoch = 36865.0;

/// Input rows a run can read.
inline constexpr int32_t kInputCapacity = 20000;
/// Days a ForecastWindow can span, first and last day included.
inline constexpr int32_t kWindowCapacity = 200000;
/// Events are strict maxima of inner window days, so no two are neighbours:
/// the longest window yields at most half its days.
inline constexpr int32_t kEventCapacity = kWindowCapacity / 2;
/// Strict maxima among bins 2..9999 are at least two apart.
inline constexpr int32_t kPeakCapacity = 4999;

}  // namespace torv
