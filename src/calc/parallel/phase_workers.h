#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "calc/base/run_context.h"
#include "calc/parallel/worker_pool.h"

namespace torv {

/// The threads that spread the calculation phases over the cores, and the
/// scratch rows the phases fill before committing to the work storage. Made
/// once, before any run, and kept: a run allocates nothing.
class PhaseWorkers {
public:
    /// `threads` as for WorkerPool: 0 or less means one per hardware core.
    explicit PhaseWorkers(int threads = 0);

    WorkerPool& Pool() { return pool_; }
    int ThreadCount() const { return pool_.ThreadCount(); }

    /// Bin scratch, indexed 1..kBinCount.
    std::vector<double> binCos;
    std::vector<double> binSin;
    std::vector<double> binAmplitude;
    /// Event scratch, indexed 1..kEventCapacity.
    std::vector<double> eventValue;

private:
    WorkerPool pool_;
};

/// The workers a run should spread over, or null when it runs on the calling
/// thread alone.
inline PhaseWorkers* ParallelWorkers(const RunContext& ctx) {
    return ctx.workers && ctx.workers->ThreadCount() > 1 ? ctx.workers : nullptr;
}

/// Indices per block so that a block holds roughly `unitCost`-weighted work
/// worth handing to a thread.
inline int64_t BlockGrain(int64_t unitCost) {
    return std::clamp<int64_t>(8192 / std::max<int64_t>(1, unitCost), 1, 256);
}

/// Runs unit(i) for every i in [0, count) over the pool, each unit writing only
/// its own slots. Returns count when every unit succeeded, otherwise the
/// lowest i whose unit threw; every unit below it has then completed. Units
/// above a known failure may be skipped. When a cancel is requested the
/// workers stop at their next unit, so the caller must check for it before
/// using any result.
template <class Unit>
int64_t RunUnits(PhaseWorkers& workers, const RunContext& ctx, int64_t count, int64_t grain,
                 Unit&& unit) {
    std::atomic<int64_t> firstFailure{count};
    const RunControl* control = ctx.control;
    auto block = [&](int64_t begin, int64_t end) {
        for (int64_t i = begin; i < end; ++i) {
            if (i >= firstFailure.load(std::memory_order_relaxed)) return;
            if (control && control->Cancelled()) return;
            try {
                unit(i);
            } catch (...) {
                int64_t seen = firstFailure.load(std::memory_order_relaxed);
                while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) {
                }
                return;
            }
        }
    };
    workers.Pool().ParallelFor(count, grain, block);
    return firstFailure.load();
}

/// The guarantee every parallel phase gives: units [0, count) run in
/// parallel, each into scratch or into entries cleared beforehand; on a
/// failure, the units before it are committed and the rest is redone in
/// order, so that the failing unit raises its error and leaves exactly what an
/// in-order run leaves.
///
/// - `parallelUnit(i)` computes unit i, writing only what `commit` takes care
///   of;
/// - `commit(done)` makes units [0, done) final: copies them out of scratch,
///   or clears what units from `done` on wrote;
/// - `inOrderFrom(first)` runs units first..count - 1 in order, in place,
///   checking for a cancel between them.
///
/// Without parallel workers, or when `parallel` is false (a phase that fails
/// at its first unit anyway), everything runs in order.
template <class ParallelUnit, class Commit, class InOrderFrom>
void RunUnitsInOrder(const RunContext& ctx, int64_t count, int64_t grain, bool parallel,
                     ParallelUnit&& parallelUnit, Commit&& commit, InOrderFrom&& inOrderFrom) {
    PhaseWorkers* workers = parallel ? ParallelWorkers(ctx) : nullptr;
    int64_t first = 0;
    if (workers) {
        ctx.CheckCancel();
        first = RunUnits(*workers, ctx, count, grain, parallelUnit);
        ctx.CheckCancel();
        commit(first);
        if (first == count) return;
    }
    inOrderFrom(first);
}

}  // namespace torv
