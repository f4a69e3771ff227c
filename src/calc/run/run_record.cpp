#include "calc/run/run_record.h"

#include <algorithm>

#include "calc/base/float_store.h"
#include "calc/phases/synthesis.h"

namespace torv {

// Counts capacities, not sizes, so reserved space is included. sizeof(RunRecord) already covers
// the levels array, and the loop adds each level's vector buffers.
std::size_t RunRecord::ByteSize() const {
    std::size_t bytes = sizeof(RunRecord) + rows.capacity() * sizeof(RecordedRow) +
                        windowSynthesis.capacity() * sizeof(double) +
                        events.capacity() * sizeof(RecordedEvent);
    for (const RecordedLevel& level : levels) {
        bytes += (level.cosSum.capacity() + level.sinSum.capacity() + level.amplitude.capacity()) *
                     sizeof(double) +
                 level.peakBins.capacity() * sizeof(int32_t);
    }
    return bytes;
}

std::pair<const RecordedRow*, const RecordedRow*> RunRecord::FirstAndLastRows() const {
    if (rows.empty()) return {nullptr, nullptr};
    // Among rows of equal day, minmax_element gives the first of the smallest and the last of the
    // largest.
    const auto [first, last] = std::minmax_element(
        rows.begin(), rows.end(),
        [](const RecordedRow& a, const RecordedRow& b) { return a.dayIndex < b.dayIndex; });
    return {&*first, &*last};
}

double LevelSynthesis(const RunRecord& record, int level, int32_t day) {
    const RecordedLevel& l = record.Level(level);
    // The recorded peak bins start at index 0, so data() is passed as is. The level's synthesis
    // runs through the same SynthesisOfLevel as the run and is rounded to double with StoreDouble.
    return StoreDouble(SynthesisOfLevel(l.peakBins.data(), static_cast<int32_t>(l.peakBins.size()),
                                        l.sinSum.data(), l.cosSum.data(), SynthesisDayOf(day),
                                        record.trig));
}

}  // namespace torv
