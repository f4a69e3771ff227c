#pragma once

#include <atomic>
#include <cstdint>

#include "calc/run/run_progress.h"
#include "calc/trig/sincos.h"

namespace torv {

class PhaseWorkers;

/// Shared between a run and whoever watches it: the run writes its progress,
/// the watcher may ask it to stop. Safe to read and write from two threads.
struct RunControl {
    std::atomic<int> phase{0};
    /// Level being computed, 1..20.
    std::atomic<int> level{0};
    std::atomic<bool> cancelRequested{false};

    /// Back to the state before a run: no progress, no stop requested.
    void Reset() {
        cancelRequested.store(false);
        phase.store(0);
        level.store(0);
    }
    RunProgress Progress() const {
        return {static_cast<RunPhase>(phase.load(std::memory_order_relaxed)),
                level.load(std::memory_order_relaxed)};
    }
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
