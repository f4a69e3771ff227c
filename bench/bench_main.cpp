// Whole runs on three fixed workloads, with the C library's sine/cosine and
// with ours, on one thread and on all; then the per-pair kernel benchmarks.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "calc/cell_table.h"
#include "calc/phase_workers.h"
#include "calc/run_driver.h"
#include "calc/text_conversions.h"

namespace {

using namespace torv;

struct Workload {
    const char* name;
    int rows;
    int historyDays;
    int windowDays;
};

constexpr Workload kWorkloads[] = {
    {"10 rows over 3 years, 1-year window", 10, 3 * 365, 365},
    {"10 rows over 10 years, 10-year window", 10, 10 * 365, 10 * 365},
    {"1000 rows over 10 years, 1-year window", 1000, 10 * 365, 365},
};

/// Rows on days spread over the history in increasing order, values from a
/// fixed pseudo-random sequence, so every run of the benchmark sees the same.
struct Inputs {
    CellTable input{2, 5};
    std::string endDate;
};

Inputs MakeInputs(const Workload& w, const RegionalSettings& settings) {
    Inputs in;
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    const double firstDay = 44562;  // 01.01.2022
    for (int r = 1; r <= w.rows; ++r) {
        const double day =
            firstDay + static_cast<double>(w.historyDays) * (r - 1) / std::max(1, w.rows - 1);
        in.input.SetCell(0, r,
                         DateTimeToText(static_cast<double>(static_cast<int64_t>(day)), settings));
        in.input.SetCell(1, r, NumberToText(1 + 99 * next(), settings));
    }
    in.endDate = DateTimeToText(firstDay + w.historyDays + w.windowDays, settings);
    return in;
}

struct Timing {
    double seconds = 0;
    int32_t events = 0;
    int32_t peaks = 0;
};

/// The fastest of a few runs of one workload on one store, as a window
/// repeats runs on the store it keeps: runs are repeated while they have
/// taken less than two seconds in all, five at most.
Timing TimeRun(const Workload& w, TrigKernel trig, PhaseWorkers& workers) {
    const RegionalSettings settings = RegionalSettings{};
    Inputs in = MakeInputs(w, settings);
    auto store = std::make_unique<WorkStore>();
    CellTable encoded(1, 5);
    CellTable result(3, 2);
    ConfirmInputCount(*store, std::to_string(w.rows), in.input);
    RunContext context;
    context.trig = trig;
    context.workers = &workers;
    Timing best{1e300, 0, 0};
    double total = 0;
    for (int repeat = 0; repeat < 5 && total < 2.0; ++repeat) {
        const auto start = std::chrono::steady_clock::now();
        PerformRun(*store, {in.endDate, "0"}, {in.input, encoded, result}, {settings, Today()},
                   context);
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        total += seconds;
        best = {std::min(best.seconds, seconds), store->EventCount, store->LevelPeakCount[1]};
    }
    return best;
}

void PrintWholeRuns() {
    PhaseWorkers one(1);
    PhaseWorkers all(0);
    std::printf("Whole runs (seconds, fastest of up to 5; %d threads for \"ours, all\")\n",
                all.ThreadCount());
    std::printf("%-42s %10s %10s %10s %9s %9s %9s\n", "workload", "libm, 1", "ours, 1", "ours, all",
                "libm/ours", "1/all", "libm/all");
    for (const Workload& w : kWorkloads) {
        const Timing libm = TimeRun(w, TrigKernel::Libm, one);
        const Timing fast = TimeRun(w, TrigKernel::Fast, one);
        const Timing par = TimeRun(w, TrigKernel::Fast, all);
        std::printf(
            "%-42s %10.3f %10.3f %10.3f %9.1f %9.2f %9.1f   (%d events, %d level-1 peaks)\n",
            w.name, libm.seconds, fast.seconds, par.seconds, libm.seconds / fast.seconds,
            fast.seconds / par.seconds, libm.seconds / par.seconds, fast.events, fast.peaks);
        if (libm.events != fast.events || fast.events != par.events) {
            std::printf("  note: event counts differ between kernels: %d, %d, %d\n", libm.events,
                        fast.events, par.events);
        }
    }
}

}  // namespace

// --pairs-only skips the whole runs (they take about a minute, mostly the C
// library's); every other argument goes to Google Benchmark.
int main(int argc, char** argv) {
    bool wholeRuns = true;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pairs-only") == 0) {
            wholeRuns = false;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (wholeRuns) PrintWholeRuns();
    std::printf("\nSine/cosine pairs on the calculation's angles\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
