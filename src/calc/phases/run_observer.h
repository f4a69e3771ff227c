#pragma once

#include <cstdint>

namespace torv {

struct WorkStore;

/// Sees each level's spectrum and peaks while they are current, which the
/// work storage does not keep. Called on the thread of the step.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    /// Level `level`'s spectrum and peaks have been selected.
    virtual void LevelSelected(int level, const WorkStore& store) = 0;
};

}  // namespace torv
