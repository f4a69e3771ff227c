#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace torv {

/// A fixed set of threads, started once and reused by every run, so that a
/// run neither creates threads nor allocates. Any one thread at a time may
/// drive it (calls from several threads are serialised); the driving thread
/// works on the blocks too.
class WorkerPool {
public:
    /// `threads` counts the driving thread: 1 runs everything inline, 0 or
    /// less takes one thread per hardware core.
    /// Throws std::system_error when a thread cannot be created, the
    /// threads already started stopped.
    explicit WorkerPool(int threads = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int ThreadCount() const { return static_cast<int>(threads_.size()) + 1; }

    /// Calls fn(begin, end) on consecutive blocks of at most `grain` indices
    /// covering [0, count), handed out in increasing order, and returns when
    /// every block is done. If fn throws, no further blocks are handed out and
    /// the exception of the lowest block that threw is rethrown here. Called
    /// from inside fn it runs inline.
    template <class Fn>
    void ParallelFor(int64_t count, int64_t grain, Fn&& fn) {
        using F = std::remove_reference_t<Fn>;
        Run(
            count, grain, [](void* f, int64_t b, int64_t e) { (*static_cast<F*>(f))(b, e); },
            const_cast<void*>(static_cast<const void*>(&fn)));
    }

private:
    using BlockFn = void (*)(void*, int64_t, int64_t);

    void Run(int64_t count, int64_t grain, BlockFn fn, void* arg);
    void WorkerLoop();
    void Stop();
    void WorkBlocks();

    std::vector<std::thread> threads_;
    std::mutex runMutex_;  // one driving thread at a time

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    uint64_t generation_ = 0;
    int busy_ = 0;
    bool stop_ = false;

    // The job of the current generation.
    BlockFn fn_ = nullptr;
    void* arg_ = nullptr;
    int64_t count_ = 0;
    int64_t grain_ = 1;
    std::atomic<int64_t> next_{0};
    std::atomic<bool> failed_{false};
    std::mutex errorMutex_;
    std::exception_ptr error_;
    int64_t errorBlock_ = 0;
};

}  // namespace torv
