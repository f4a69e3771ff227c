#pragma once

#include <cstdint>

namespace torv {

struct WorkStore;

/// Sees a run's working values that the work storage does not keep: each
/// input row's date-time value as it is read, and each level's spectrum and
/// peaks while they are current. Called on the thread of the step.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    /// Input row `row` has been read completely.
    virtual void RowRead(int32_t row, double dateTime, const WorkStore& store) = 0;
    /// Level `level`'s spectrum and peaks have been selected.
    virtual void LevelSelected(int level, const WorkStore& store) = 0;
};

}  // namespace torv
