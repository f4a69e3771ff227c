/*
 * A fixed set of threads splits a counted range into grain-sized blocks. Run publishes the job
 * under mutex_ and bumps generation_; the woken workers and the calling thread then pull blocks
 * from the shared next_ counter. Run waits until busy_ reaches zero and then rethrows the error of
 * the lowest failing block.
 */
#include "calc/parallel/worker_pool.h"

#include <algorithm>

#include "calc/base/x87_control.h"

namespace torv {
namespace {

// The pool whose worker the current thread is, if any.
thread_local const WorkerPool* tCurrentPool = nullptr;

}  // namespace

WorkerPool::WorkerPool(int threads) {
    // The calling thread counts as one of `threads`, so only threads - 1 workers start;
    // hardware_concurrency may report 0, hence the floor of 1.
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads_.reserve(static_cast<std::size_t>(threads - 1));
    try {
        for (int i = 1; i < threads; ++i) threads_.emplace_back([this] { WorkerLoop(); });
    } catch (...) {
        // The threads started are stopped and joined: a thread left
        // joinable would end the program.
        Stop();
        throw;
    }
}

WorkerPool::~WorkerPool() {
    Stop();
}

void WorkerPool::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
    threads_.clear();
}

void WorkerPool::WorkerLoop() {
    UseCalculationControlWord();
    // Marks the worker so that a Run issued from inside a block runs inline instead of waiting on
    // the pool it occupies.
    tCurrentPool = this;
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // A changed generation_ tells a new job from a spurious wake, and `seen` stops a
            // worker from taking the same job twice.
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
        }
        WorkBlocks();
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        done_.notify_one();
    }
}

void WorkerPool::WorkBlocks() {
    for (;;) {
        // After a failure no new blocks are claimed; blocks already claimed still finish.
        if (failed_.load(std::memory_order_relaxed)) return;
        const int64_t begin = next_.fetch_add(grain_, std::memory_order_relaxed);
        if (begin >= count_) return;
        const int64_t end = std::min(count_, begin + grain_);
        try {
            fn_(arg_, begin, end);
        } catch (...) {
            std::lock_guard lock(errorMutex_);
            // Of several failures, the error of the lowest block is the one kept.
            if (!error_ || begin < errorBlock_) {
                error_ = std::current_exception();
                errorBlock_ = begin;
            }
            failed_.store(true, std::memory_order_relaxed);
        }
    }
}

void WorkerPool::Run(int64_t count, int64_t grain, BlockFn fn, void* arg) {
    if (count <= 0) return;
    grain = std::max<int64_t>(1, grain);
    // The range runs inline when there are no workers, when it fits in one block, or when this
    // pool's own thread is calling.
    if (threads_.empty() || count <= grain || tCurrentPool == this) {
        for (int64_t begin = 0; begin < count; begin += grain) {
            fn(arg, begin, std::min(count, begin + grain));
        }
        return;
    }
    // Serializes outside callers, since the job fields are shared.
    std::lock_guard runLock(runMutex_);
    {
        std::lock_guard lock(mutex_);
        fn_ = fn;
        arg_ = arg;
        count_ = count;
        grain_ = grain;
        next_.store(0, std::memory_order_relaxed);
        failed_.store(false, std::memory_order_relaxed);
        error_ = nullptr;
        // Every worker decrements busy_ once per job, so waiting for zero keeps fn_ and arg_ valid
        // until all of them finish.
        busy_ = static_cast<int>(threads_.size());
        ++generation_;
    }
    wake_.notify_all();
    const WorkerPool* outer = tCurrentPool;
    tCurrentPool = this;
    WorkBlocks();
    tCurrentPool = outer;
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return busy_ == 0; });
    }
    // Clearing error_ here keeps it from leaking into the next Run.
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

}  // namespace torv
