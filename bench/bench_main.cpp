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
#include <thread>
#include <vector>

#include "calc/run/run_session.h"
#include "calc/text/text_conversions.h"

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

/// Fills a session's input table with rows on days spread over the history
/// in increasing order, values from a fixed pseudo-random sequence, so every
/// run of the benchmark sees the same; returns the end date.
std::string FillInputs(const Workload& w, const RegionalSettings& settings, CellTable& input) {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    const double firstDay = 44562;  // 01.01.2022
    for (int r = 1; r <= w.rows; ++r) {
        const double day =
            firstDay + static_cast<double>(w.historyDays) * (r - 1) / std::max(1, w.rows - 1);
        input.SetCell(0, r,
                      DateTimeToText(static_cast<double>(static_cast<int64_t>(day)), settings));
        input.SetCell(1, r, NumberToText(1 + 99 * next(), settings));
    }
    return DateTimeToText(firstDay + w.historyDays + w.windowDays, settings);
}

struct Timing {
    double seconds = 0;
    int32_t events = 0;
    int32_t peaks = 0;
};

/// The fastest of a few runs of one workload in one session, as a window
/// repeats runs on the session it keeps: runs are repeated while they have
/// taken less than two seconds in all, five at most.
Timing TimeRun(const Workload& w, TrigKernel trig, int threads) {
    const RegionalSettings settings = RegionalSettings{};
    RunSession session({.threads = threads, .trig = trig});
    const std::string endDate = FillInputs(w, settings, session.InputTable());
    session.ConfirmInputCount(std::to_string(w.rows));
    Timing best{1e300, 0, 0};
    double total = 0;
    for (int repeat = 0; repeat < 5 && total < 2.0; ++repeat) {
        const auto start = std::chrono::steady_clock::now();
        session.Run({endDate, "0"}, {settings, Today()});
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        total += seconds;
        const RunRecord& record = *session.Record();
        best = {std::min(best.seconds, seconds), static_cast<int32_t>(record.events.size()),
                static_cast<int32_t>(record.Level(1).peakBins.size())};
    }
    return best;
}

void PrintWholeRuns() {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::printf("Whole runs (seconds, fastest of up to 5; %d threads for \"ours, all\")\n", cores);
    std::printf("%-42s %10s %10s %10s %9s %9s %9s\n", "workload", "libm, 1", "ours, 1", "ours, all",
                "libm/ours", "1/all", "libm/all");
    for (const Workload& w : kWorkloads) {
        const Timing libm = TimeRun(w, TrigKernel::Libm, 1);
        const Timing fast = TimeRun(w, TrigKernel::Fast, 1);
        const Timing par = TimeRun(w, TrigKernel::Fast, 0);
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
