/*
 * Holds what completed runs computed for one set of input rows, and hands it back to a later run
 * whose rows match bit for bit. Matches is the gate for everything else. An empty residuals_ means
 * nothing is kept. Keep rebuilds the row copies and residual rows only when the rows changed;
 * otherwise it leaves them as they are and only widens the window days and adds event values.
 * RestoreSpectrum and RestoreResidual copy the kept data back into the store's 1-based arrays,
 * laid out as the phases would write them.
 */
#include "calc/phases/level_reuse.h"

#include <algorithm>
#include <cstring>

namespace torv {

namespace {

/// The most event days kept: more than the longest window can hold, so only
/// many runs over many end dates reach it, and then the oldest are dropped.
constexpr std::size_t kKeptEventDays = std::size_t{2} * kEventCapacity;

template <class T>
bool SameBits(const T* a, const T* b, std::size_t count) {
    return std::memcmp(a, b, count * sizeof(T)) == 0;
}

}  // namespace

// The store arrays are 1-based, so the comparison starts at index 1. A negative InputCount counts
// as zero rows. Nothing kept never matches, even when the counts agree.
bool LevelReuse::Matches(const WorkStore& store) const {
    const auto n = static_cast<std::size_t>(std::max(store.InputCount, 0));
    return !residuals_.empty() && n == dayIndex_.size() &&
           SameBits(dayIndex_.data(), &store.DayIndex[1], n) &&
           SameBits(value_.data(), &store.Value[1], n);
}

void LevelReuse::Clear() {
    *this = LevelReuse();
}

void LevelReuse::Keep(const WorkStore& store,
                      const std::array<KnownSpectrum, kLevelCount>& levels) {
    const auto n = static_cast<std::size_t>(std::max(store.InputCount, 0));
    // New rows reset everything, including the window days and event values, before the rows and
    // residuals are copied. For matching rows, the residuals of the first run are kept.
    if (!Matches(store)) {
        Clear();
        dayIndex_.assign(&store.DayIndex[1], &store.DayIndex[1] + n);
        value_.assign(&store.Value[1], &store.Value[1] + n);
        residuals_.resize(kLevelCount);
        for (int level = 1; level <= kLevelCount; ++level) {
            const double* row = store.LevelSeries.Row(level + 1);
            residuals_[level - 1].assign(row + 1, row + 1 + n);
        }
    }
    // Replaced on every call: these are pointers into the caller's record.
    levels_ = levels;

    // The window starts at the last row's day whatever the end day, so a
    // longer window holds the shorter one's days.
    const int64_t length = std::max<int64_t>(0, int64_t{store.EndDay} - store.WindowStart + 1);
    // Replaced only by a longer window. With 30 days kept, a 45-day run replaces them; a 20-day
    // run leaves all 30.
    if (static_cast<std::size_t>(length) > windowDays_.size()) {
        windowDays_.assign(store.DaySynthesis.begin(), store.DaySynthesis.begin() + length);
    }
    // The whole map is cleared, not single entries, when adding this run's events would pass the
    // limit.
    if (eventValues_.size() + static_cast<std::size_t>(store.EventCount) > kKeptEventDays) {
        eventValues_.clear();
    }
    for (int32_t p = 1; p <= store.EventCount; ++p) {
        // operator[] adds a new day or overwrites a kept one, so for a repeated event day the
        // later event's values stay.
        std::array<double, kLevelCount>& values =
            eventValues_[static_cast<int32_t>(store.EventDay[p])];
        for (int level = 1; level <= kLevelCount; ++level) {
            values[level - 1] = store.LevelForecast.Row(level)[p];
        }
    }
}

void LevelReuse::RestoreSpectrum(WorkStore& store, int level) const {
    const KnownSpectrum& s = levels_[level - 1];
    // Bins 1..kBinCount; entry 0 is not copied.
    const std::size_t bins = kBinCount * sizeof(double);
    std::memcpy(&store.CosSum[1], s.cosSum + 1, bins);
    std::memcpy(&store.SinSum[1], s.sinSum + 1, bins);
    std::memcpy(&store.Amplitude[1], s.amplitude + 1, bins);
    std::copy(s.peakBins, s.peakBins + s.peakCount, &store.PeakBin[1]);
    store.PeakCount = s.peakCount;
}

void LevelReuse::RestoreResidual(WorkStore& store, int level) const {
    double* row = store.LevelSeries.Row(level + 1);
    // Clears the whole row first, as Residual does, so entries past the kept rows read zero.
    std::fill(row, row + store.LevelSeries.Entries() + 1, 0.0);
    const std::vector<double>& kept = residuals_[level - 1];
    std::copy(kept.begin(), kept.end(), row + 1);
}

const double* LevelReuse::EventValue(int32_t day, int level) const {
    const auto found = eventValues_.find(day);
    // The pointer stays valid until Keep clears the map or Clear runs.
    return found == eventValues_.end() ? nullptr : &found->second[level - 1];
}

std::size_t LevelReuse::ByteSize() const {
    // Nothing kept counts as zero bytes, the object itself included.
    if (residuals_.empty()) return 0;
    std::size_t bytes = sizeof(*this) + dayIndex_.capacity() * sizeof(int32_t) +
                        value_.capacity() * sizeof(double) +
                        windowDays_.capacity() * sizeof(double);
    // Capacity rather than size, since that is what is allocated.
    for (const auto& row : residuals_) bytes += row.capacity() * sizeof(double);
    // A node of the map: the key, the values and two pointers, roughly.
    bytes += eventValues_.size() *
             (sizeof(int32_t) + sizeof(std::array<double, kLevelCount>) + 2 * sizeof(void*));
    return bytes;
}

}  // namespace torv
