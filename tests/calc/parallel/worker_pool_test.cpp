/*
 * Checks the thread pool and the unit runner built on it. ParallelFor must cover every index
 * exactly once in non-empty blocks of at most the grain, and run blocks concurrently. It must
 * rethrow the lowest failing block's error and keep working after a failure, and also accept calls
 * from another thread and nested calls. RunUnits reports the lowest failing unit, or the count
 * when none fails. It stops taking units once a cancel is requested, and the phases turn that
 * request into RunCancelled.
 */
#include "calc/parallel/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../phases/phase_test_support.h"
#include "calc/base/errors.h"
#include "calc/parallel/phase_workers.h"
#include "calc/phases/spectrum.h"
#include "calc/phases/synthesis.h"

namespace torv {
namespace {

TEST(WorkerPool, CoversEveryIndexOnceInBlocksOfAtMostTheGrain) {
    for (int threads : {1, 2, 4}) {
        WorkerPool pool(threads);
        EXPECT_EQ(pool.ThreadCount(), threads);
        for (int64_t count : {0, 1, 7, 1000}) {
            for (int64_t grain : {1, 16, 5000}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, count " + std::to_string(count) +
                             ", grain " + std::to_string(grain));
                // The counters are atomic, so an index handed out twice, possibly to two threads,
                // is still counted exactly.
                std::vector<std::atomic<int>> hits(static_cast<std::size_t>(count));
                std::atomic<bool> oversized{false};
                pool.ParallelFor(count, grain, [&](int64_t begin, int64_t end) {
                    // This flags any block that is empty or longer than the grain; with count 0,
                    // any call at all would be an empty block.
                    if (end - begin > grain || end <= begin) oversized = true;
                    for (int64_t i = begin; i < end; ++i) ++hits[i];
                });
                EXPECT_FALSE(oversized);
                for (int64_t i = 0; i < count; ++i) ASSERT_EQ(hits[i], 1) << i;
            }
        }
    }
}

TEST(WorkerPool, BlocksRunConcurrently) {
    WorkerPool pool(2);
    std::atomic<int> started{0};
    std::atomic<bool> overlapped{false};
    pool.ParallelFor(2, 1, [&](int64_t, int64_t) {
        ++started;
        // Whichever block starts first waits for the other one to start too.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (started < 2 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
        if (started == 2) overlapped = true;
    });
    EXPECT_TRUE(overlapped);
}

TEST(WorkerPool, RethrowsTheLowestFailingBlockAndStaysUsable) {
    WorkerPool pool(3);
    for (int round = 0; round < 3; ++round) {
        try {
            pool.ParallelFor(100, 1, [](int64_t begin, int64_t) {
                // Blocks 37 and 80 both fail whichever thread reaches its block first, yet only
                // 37's error must come out.
                if (begin == 37 || begin == 80) throw std::runtime_error(std::to_string(begin));
            });
            FAIL() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "37");
        }
        // After the failure the same pool must finish a full run: 0+1+…+99 = 4950, in each of
        // three rounds.
        std::atomic<int64_t> sum{0};
        pool.ParallelFor(100, 3, [&](int64_t begin, int64_t end) {
            for (int64_t i = begin; i < end; ++i) sum += i;
        });
        EXPECT_EQ(sum, 4950);
    }
}

TEST(WorkerPool, DrivenFromAnotherThreadAndNestedCallsRunInline) {
    WorkerPool pool(3);
    std::atomic<int64_t> inner{0};
    std::thread driver([&] {
        pool.ParallelFor(10, 1, [&](int64_t, int64_t) {
            pool.ParallelFor(10, 2, [&](int64_t begin, int64_t end) { inner += end - begin; });
        });
    });
    driver.join();
    // The pool is driven from a thread other than the test's own. Each of the 10 outer blocks adds
    // 10 through the inner call, so 100 shows that every inner index ran once and every nested
    // call returned.
    EXPECT_EQ(inner, 100);
}

TEST(RunUnits, ReportsTheLowestFailingUnitWithEveryUnitBelowItDone) {
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        PhaseWorkers workers(threads);
        std::vector<std::atomic<int>> done(2000);
        // The result is 900 even though 1500 also throws. Units above the failure may or may not
        // have run, so only those below it are checked.
        const int64_t failed = RunUnits(workers, RunContext{}, 2000, 7, [&](int64_t i) {
            if (i == 1500 || i == 900) throw OverflowError();
            ++done[i];
        });
        EXPECT_EQ(failed, 900);
        for (int64_t i = 0; i < 900; ++i) ASSERT_EQ(done[i], 1) << i;

        // With no failure, RunUnits returns the unit count.
        const int64_t all = RunUnits(workers, RunContext{}, 2000, 7, [&](int64_t) {});
        EXPECT_EQ(all, 2000);
    }
}

TEST(RunUnits, StopsAtTheNextUnitOnceACancelIsRequested) {
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        PhaseWorkers workers(threads);
        RunControl control;
        RunContext ctx;
        ctx.control = &control;
        std::atomic<int> ran{0};
        // Units begun once the request was there: each other thread may
        // have checked just before it came.
        std::atomic<int> begunAfter{0};
        RunUnits(workers, ctx, 100000, 4, [&](int64_t i) {
            ++ran;
            if (control.cancelRequested) ++begunAfter;
            if (i == 100) control.cancelRequested = true;
            // Later units hold their thread until the request, so each thread
            // has at most one unit under way when it comes.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (i > 100 && !control.cancelRequested &&
                   std::chrono::steady_clock::now() < limit) {
                std::this_thread::yield();
            }
        });
        // Units before 100 in another thread's block may not have begun
        // when the request came, and then never do.
        EXPECT_GE(ran, 1);
        // At most units 0..100 run, which is 101 units, plus one begun after the request on each
        // other thread: 101 + threads − 1.
        EXPECT_LE(ran, 100 + threads);
        // The thread that set the request meets it before its next unit, so only the other threads
        // can begin one afterwards.
        EXPECT_LE(begunAfter, threads - 1);
    }
}

TEST(RunUnits, PhasesThrowRunCancelledOnRequest) {
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        PhaseWorkers workers(threads);
        RunControl control;
        control.cancelRequested = true;
        RunContext ctx;
        ctx.control = &control;
        ctx.workers = &workers;
        auto store = std::make_unique<WorkStore>();
        testing::SetInputs(*store, {1, 2}, {1.0, 2.0}, 50, 0);
        // The request is set before either phase starts, so both must throw RunCancelled rather
        // than return.
        EXPECT_THROW(Spectrum(*store, store->Value.data(), ctx), RunCancelled);
        // One peak, at bin 5, gives WindowSynthesis work to be cancelled.
        store->PeakCount = 1;
        store->PeakBin[1] = 5;
        EXPECT_THROW(WindowSynthesis(*store, ctx), RunCancelled);
    }
}

}  // namespace
}  // namespace torv
