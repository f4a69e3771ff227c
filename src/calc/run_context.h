#pragma once

#include <atomic>
#include <cstdint>

#include "calc/sincos.h"

namespace torv {

class PhaseWorkers;

/// The phase a run is in, for progress reports.
enum class RunPhase : int {
    Idle = 0,
    Spectrum,
    WindowSynthesis,
    EventDetection,
    Residual,
    LevelValues,
    Totals,
};

/// Shared between a run and whoever watches it: the run writes its progress,
/// the watcher may ask it to stop. Safe to read and write from two threads.
struct RunControl {
    std::atomic<int> phase{0};
    /// Level being computed, 1..20.
    std::atomic<int> level{0};
    std::atomic<bool> cancelRequested{false};
};

/// How a run computes: fixed before it starts, read by every phase.
struct RunContext {
    TrigKernel trig = TrigKernel::Libm;
    /// May be null: nobody watches and nobody cancels.
    RunControl* control = nullptr;
    /// May be null: the phases run on the calling thread alone. Results are
    /// the same bit for bit whatever the thread count.
    PhaseWorkers* workers = nullptr;

    void Report(RunPhase phase, int level) const {
        if (control) {
            control->phase.store(static_cast<int>(phase), std::memory_order_relaxed);
            control->level.store(level, std::memory_order_relaxed);
        }
    }
    /// Throws RunCancelled when a stop was requested; phases call it between
    /// units of work.
    void CheckCancel() const;
};

}  // namespace torv
