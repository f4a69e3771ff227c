#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "calc/base/run_progress.h"
#include "calc/base/trig_kernel.h"

namespace torv {

class AngleStore;
class PhaseWorkers;

/// Where a run's time goes: seconds per phase, summed over the levels, with
/// a slot of its own for computing the angles the levels share. Used by the
/// run's thread alone.
class PhaseClock {
public:
    /// Slots 0..6 are the RunPhase values.
    static constexpr int kAngles = 7;
    static constexpr int kSlots = 8;

    /// All zero, timing nothing.
    void Start() {
        *this = PhaseClock();
        since_ = std::chrono::steady_clock::now();
    }
    /// Ends the current slot's time and starts that of `slot`.
    void Enter(int slot) {
        const auto now = std::chrono::steady_clock::now();
        seconds_[slot_] += std::chrono::duration<double>(now - since_).count();
        since_ = now;
        slot_ = slot;
    }
    double Seconds(int slot) const { return seconds_[slot]; }

private:
    std::chrono::steady_clock::time_point since_{};
    int slot_ = 0;
    double seconds_[kSlots] = {};
};

/// Shared between a run and whoever watches it: the run writes its progress,
/// the watcher may ask it to stop. Safe to read and write from two threads.
struct RunControl {
    std::atomic<int> phase{0};
    /// Level being computed, 1..20.
    std::atomic<int> level{0};
    std::atomic<bool> cancelRequested{false};
    /// A flag of whoever started the runs, which stops them as a requested
    /// cancel does but no run clears: a run that starts after it was set
    /// stops at its first unit of work. May be null.
    const std::atomic<bool>* cancelFlag = nullptr;
    /// Written by the run's thread only.
    PhaseClock clock;

    bool Cancelled() const {
        return cancelRequested.load(std::memory_order_relaxed) ||
               (cancelFlag && cancelFlag->load(std::memory_order_relaxed));
    }

    /// Back to the state before a run: no progress, no stop requested.
    void Reset() {
        cancelRequested.store(false);
        phase.store(0);
        level.store(0);
        clock.Start();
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
    /// May be null: every sine/cosine pair is computed where it is used.
    /// Otherwise, with our sine/cosine, the run computes the pairs its levels
    /// share once and keeps them here, as far as its budget allows.
    AngleStore* angles = nullptr;

    void Report(RunPhase phase, int level) const { Report(phase, level, static_cast<int>(phase)); }
    /// Computing shared angles for `phase`: reported as that phase, timed
    /// on its own.
    void ReportAngles(RunPhase phase, int level) const {
        Report(phase, level, PhaseClock::kAngles);
    }
    /// The run's calculation has ended: stops its clock.
    void StopClock() const {
        if (control) control->clock.Enter(static_cast<int>(RunPhase::Idle));
    }
    /// Throws RunCancelled when a stop was requested; phases call it between
    /// units of work.
    void CheckCancel() const;

private:
    void Report(RunPhase phase, int level, int clockSlot) const {
        if (control) {
            control->phase.store(static_cast<int>(phase), std::memory_order_relaxed);
            control->level.store(level, std::memory_order_relaxed);
            control->clock.Enter(clockSlot);
        }
    }
};

}  // namespace torv
