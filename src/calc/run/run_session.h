#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "calc/base/run_progress.h"
#include "calc/run/run_input.h"
#include "calc/run/run_record.h"
#include "calc/trig/sincos.h"

namespace torv {

/// How the calculation of a session's runs is carried out. Results are the
/// same bit for bit whatever is chosen here, except for the sine/cosine.
struct RunSessionOptions {
    /// Threads of the calculation, the calling one included; 0 or less: one
    /// per hardware core.
    int threads = 0;
    TrigKernel trig = TrigKernel::Fast;
    /// The most memory a run may keep sine/cosine pairs in, so that the 20
    /// levels read each pair instead of computing it again (with our
    /// sine/cosine only). A run too big for it keeps what fits and computes
    /// the rest; 0 computes every pair where it is used. The default keeps a
    /// run of a couple of thousand rows within what a desktop spares
    /// without swapping.
    std::size_t angleMemoryBytes = std::size_t{512} << 20;
    /// Whether a run on the same rows as the session's last completed run
    /// replays its levels instead of computing them again (a new threshold
    /// or end date then costs milliseconds). Results are the same bit for
    /// bit either way; off only to compare.
    bool reuseLevels = true;
    /// A flag any thread may set to stop the session's runs, as
    /// RequestCancel() does, but which no run clears: set before a run, it
    /// stops that run at its first unit of work. May be null; must outlive
    /// the session.
    const std::atomic<bool>* cancel = nullptr;
};

/// Where the latest run's time went, in seconds, each phase summed over the
/// levels: for benchmarks and for telling which phase a change speeds up.
struct RunPhaseTimes {
    /// Computing the sine/cosine pairs the levels share.
    double angles = 0;
    double spectrum = 0;
    double windowSynthesis = 0;
    double eventDetection = 0;
    double residual = 0;
    double levelValues = 0;
    double totals = 0;
};

/// The calculation behind one window (or one command line): the work storage
/// that lives as long as the session, the threads that spread a run over the
/// cores, and the record of the latest completed run. A run takes values and
/// gives a record; turning texts into values and results into texts is the
/// caller's business.
///
/// Only one thread at a time may call the session, except for
/// RequestCancel() and Progress(), which any thread may call while a run goes
/// on.
class RunSession {
public:
    explicit RunSession(RunSessionOptions options = {});
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    /// Carries out the calculation phases of a run: must call `phases` once,
    /// on any thread, and return when it has returned, rethrowing what it
    /// threw. A window uses it to keep repainting during a long run.
    using PhaseRunner = std::function<void(const std::function<void()>& phases)>;

    /// One run: stores the input (refusing what the calculation cannot hold
    /// with CapacityError), calculates through `runner` when given, and
    /// records what it found. Throws the Error that ended the run
    /// (RunCancelled after a cancel). A run that ends without error replaces
    /// the record; any other keeps it and leaves the work storage as the
    /// calculation left it.
    void Run(const RunInput& input, const PhaseRunner& runner = {});

    /// Marks the record as not the latest, for a caller whose run failed
    /// before it reached Run (a text that did not convert).
    void MarkRunFailed();

    /// The number of events found by the latest run that reached event
    /// detection, however it ended later; 0 before any. A table of results
    /// that follows the runs empties this many rows before the next.
    int32_t EventCount() const;

    /// Asks the running calculation to stop at its next unit of work; it then
    /// ends with RunCancelled. Any thread.
    void RequestCancel();
    /// How far the current run has come. Any thread.
    RunProgress Progress() const;

    /// What the latest run that ended without error read and found; null
    /// before the first.
    std::shared_ptr<const RunRecord> Record() const;
    /// False when the latest run failed or was cancelled: the record is then
    /// that of an earlier run.
    bool RecordIsLatest() const;

    /// The phase times of the latest run, however it ended.
    RunPhaseTimes PhaseTimes() const;
    /// The memory the latest run kept sine/cosine pairs in, in bytes.
    std::size_t AngleMemoryInUse() const;
    /// The memory kept for runs on the same rows (beside the record), in
    /// bytes; released when a run on other rows completes.
    std::size_t ReuseMemoryInUse() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace torv
