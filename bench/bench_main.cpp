// Whole runs on three fixed workloads, with the C library's sine/cosine and
// with ours, on one thread and on all, with and without the levels sharing
// their sine/cosine pairs, each phase timed and the peak memory read; then
// the per-pair kernel benchmarks.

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

#include "calc/base/run_limits.h"
#include "calc/run/run_session.h"
#include "form/run_form.h"
#include "platform/system_settings.h"
#include "text/text_conversions.h"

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
    /// The phases of the fastest run.
    RunPhaseTimes phases;
    int32_t events = 0;
    int32_t peaks = 0;
    /// Sine/cosine pairs each phase uses in one run.
    double spectrumPairs = 0;
    double windowPairs = 0;
    double residualPairs = 0;
    double levelPairs = 0;
    std::size_t angleBytes = 0;
    /// The process's peak resident memory while the session lived, in KiB;
    /// 0 when the system does not tell.
    long peakKiB = 0;
};

/// Starts a new peak of the process's resident memory (Linux).
void ResetPeakMemory() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

/// The process's peak resident memory since the last reset, in KiB.
long PeakMemoryKiB() {
    long kib = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
        }
        std::fclose(f);
    }
    return kib;
}

constexpr std::size_t kNoReuse = 0;
constexpr std::size_t kDefaultReuse = RunSessionOptions{}.angleMemoryBytes;

/// The fastest of a few runs of one workload in one session, as a window
/// repeats runs on the session it keeps: runs are repeated while they have
/// taken less than two seconds in all, five at most; ours at least three
/// times, so that one slow run on a busy machine does not count alone.
Timing TimeRun(const Workload& w, TrigKernel trig, int threads, std::size_t angleMemory) {
    const RegionalSettings settings = RegionalSettings{};
    ResetPeakMemory();
    // The window's run: from the texts of its table and fields.
    // Whole runs each: repeated runs on the same rows would replay the levels.
    RunForm form(
        settings,
        {.threads = threads, .trig = trig, .angleMemoryBytes = angleMemory, .reuseLevels = false});
    RunSession& session = form.Session();
    form.SetEndDateText(FillInputs(w, settings, form.InputTable()));
    form.SetThresholdText("0");
    form.ConfirmInputCount(std::to_string(w.rows));
    Timing best;
    best.seconds = 1e300;
    double total = 0;
    const int atLeast = trig == TrigKernel::Libm ? 1 : 3;
    for (int repeat = 0; repeat < 5 && (total < 2.0 || repeat < atLeast); ++repeat) {
        const auto start = std::chrono::steady_clock::now();
        form.Run(platform::Today());
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        total += seconds;
        const RunRecord& record = *session.Record();
        if (seconds < best.seconds) {
            best.seconds = seconds;
            best.phases = session.PhaseTimes();
        }
        best.events = static_cast<int32_t>(record.events.size());
        best.peaks = static_cast<int32_t>(record.Level(1).peakBins.size());
        const double rows = static_cast<double>(record.rows.size());
        best.spectrumPairs = rows * kBinCount * kLevelCount;
        best.windowPairs = static_cast<double>(record.windowSynthesis.size()) * best.peaks;
        best.residualPairs = 0;
        best.levelPairs = 0;
        for (int level = 1; level <= kLevelCount; ++level) {
            const auto peaks = static_cast<double>(record.Level(level).peakBins.size());
            best.residualPairs += rows * peaks;
            if (level > 1) best.levelPairs += best.events * peaks;
        }
        best.angleBytes = session.AngleMemoryInUse();
    }
    best.peakKiB = PeakMemoryKiB();
    return best;
}

double MiB(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

void PrintPhases(const char* label, const Timing& t) {
    const RunPhaseTimes& p = t.phases;
    const double rest =
        t.seconds - (p.angles + p.spectrum + p.windowSynthesis + p.residual + p.levelValues);
    std::printf("  %-28s %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f\n", label, t.seconds, p.angles,
                p.spectrum, p.windowSynthesis, p.residual, p.levelValues, rest);
}

void PrintWholeRuns(bool withLibm) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::printf(
        "Whole runs (seconds, fastest of up to 5; %d threads for \"all\"). \"reuse\": the "
        "levels share\neach sine/cosine pair (%.0f MiB at most); \"no reuse\": every pair "
        "computed where it is used\n",
        cores, MiB(static_cast<double>(kDefaultReuse)));
    std::printf("%-40s %8s %9s %8s %8s %9s %9s %9s %9s\n", "workload", "libm, 1", "no reuse,1",
                "reuse, 1", "reuse,all", "libm/ours", "no re/re", "1/all", "libm/all");
    struct Result {
        const Workload* workload;
        Timing libm, plain, reuse, parallel, plainParallel;
    };
    std::vector<Result> results;
    for (const Workload& w : kWorkloads) {
        Result r{&w,
                 withLibm ? TimeRun(w, TrigKernel::Libm, 1, kNoReuse) : Timing{},
                 TimeRun(w, TrigKernel::Fast, 1, kNoReuse),
                 TimeRun(w, TrigKernel::Fast, 1, kDefaultReuse),
                 TimeRun(w, TrigKernel::Fast, 0, kDefaultReuse),
                 TimeRun(w, TrigKernel::Fast, 0, kNoReuse)};
        std::printf(
            "%-40s %8.3f %9.3f %8.3f %8.3f %9.1f %9.2f %9.2f %9.1f   (%d events, %d "
            "level-1 peaks)\n",
            w.name, r.libm.seconds, r.plain.seconds, r.reuse.seconds, r.parallel.seconds,
            r.libm.seconds / r.reuse.seconds, r.plain.seconds / r.reuse.seconds,
            r.reuse.seconds / r.parallel.seconds, r.libm.seconds / r.parallel.seconds,
            r.reuse.events, r.reuse.peaks);
        if ((withLibm && r.libm.events != r.reuse.events) || r.plain.events != r.reuse.events ||
            r.reuse.events != r.parallel.events) {
            std::printf("  note: event counts differ: %d, %d, %d, %d\n", r.libm.events,
                        r.plain.events, r.reuse.events, r.parallel.events);
        }
        results.push_back(r);
    }
    std::printf(
        "\nPhases of the fastest run (seconds, each summed over the 20 levels; \"angles\": "
        "computing the shared pairs)\n");
    std::printf("  %-28s %8s %8s %8s %8s %8s %8s %8s\n", "", "run", "angles", "spectrum", "window",
                "residual", "levels", "other");
    for (const Result& r : results) {
        std::printf("%s\n", r.workload->name);
        PrintPhases("1 thread, no reuse", r.plain);
        PrintPhases("1 thread, reuse", r.reuse);
        PrintPhases("all threads, no reuse", r.plainParallel);
        PrintPhases("all threads, reuse", r.parallel);
    }
    std::printf(
        "\nNanoseconds per sine/cosine pair a phase uses, 1 thread: computed (no reuse) / read "
        "from the tables (reuse)\n");
    std::printf("  %-40s %15s %15s %15s %15s\n", "workload", "spectrum", "window", "residual",
                "levels");
    auto perPair = [](double seconds, double pairs) {
        return pairs > 0 ? seconds * 1e9 / pairs : 0;
    };
    for (const Result& r : results) {
        const RunPhaseTimes& a = r.plain.phases;
        const RunPhaseTimes& b = r.reuse.phases;
        std::printf(
            "  %-40s %7.2f /%6.2f %7.2f /%6.2f %7.2f /%6.2f %7.2f /%6.2f\n", r.workload->name,
            perPair(a.spectrum, r.plain.spectrumPairs), perPair(b.spectrum, r.reuse.spectrumPairs),
            perPair(a.windowSynthesis, r.plain.windowPairs),
            perPair(b.windowSynthesis, r.reuse.windowPairs),
            perPair(a.residual, r.plain.residualPairs), perPair(b.residual, r.reuse.residualPairs),
            perPair(a.levelValues, r.plain.levelPairs), perPair(b.levelValues, r.reuse.levelPairs));
    }
    std::printf("\nMemory (MiB): the pairs a run keeps, and the process's peak resident memory\n");
    std::printf("  %-40s %10s %12s %12s\n", "workload", "pairs kept", "peak, reuse", "peak, none");
    for (const Result& r : results) {
        std::printf("  %-40s %10.1f %12.1f %12.1f\n", r.workload->name,
                    MiB(static_cast<double>(r.reuse.angleBytes)), r.reuse.peakKiB / 1024.0,
                    r.plain.peakKiB / 1024.0);
    }
}

/// Seconds of one run of the form's texts.
double TimedRun(RunForm& form) {
    const auto start = std::chrono::steady_clock::now();
    form.Run(platform::Today());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// A first run, then runs on the same rows that replay its levels: another
/// threshold, the end date a month later, a month earlier; and 50 thresholds
/// one after the other, as torv-cli --thresholds runs them. The fastest of
/// three sessions, on all threads.
void PrintReruns() {
    std::printf(
        "\nRuns on the same rows, which replay the levels of the run before (seconds, fastest "
        "of 3,\nall threads): the first run, another threshold, the end date 30 days later and "
        "earlier,\n50 thresholds in a row; the memory kept for them\n");
    std::printf("%-40s %8s %9s %9s %9s %9s %8s %9s %8s\n", "workload", "first", "threshold",
                "+30 days", "-30 days", "50 thresh", "first/th", "50/first", "kept MiB");
    const RegionalSettings settings;
    for (const Workload& w : kWorkloads) {
        double best[5] = {1e300, 1e300, 1e300, 1e300, 1e300};
        std::size_t kept = 0;
        for (int repeat = 0; repeat < 3; ++repeat) {
            RunForm form(settings, {});
            const std::string endDate = FillInputs(w, settings, form.InputTable());
            const double end = ParseDateText(endDate, settings, platform::Today());
            form.ConfirmInputCount(std::to_string(w.rows));
            form.SetEndDateText(endDate);
            form.SetThresholdText("0");
            double seconds[5];
            seconds[0] = TimedRun(form);
            form.SetThresholdText(NumberToText(12.5, settings));
            seconds[1] = TimedRun(form);
            form.SetEndDateText(DateTimeToText(end + 30, settings));
            seconds[2] = TimedRun(form);
            form.SetEndDateText(DateTimeToText(end - 30, settings));
            seconds[3] = TimedRun(form);
            // As torv-cli --thresholds: a new session, the first threshold
            // computes the levels.
            RunForm sweep(settings, {});
            FillInputs(w, settings, sweep.InputTable());
            sweep.ConfirmInputCount(std::to_string(w.rows));
            sweep.SetEndDateText(endDate);
            seconds[4] = 0;
            for (int t = 0; t < 50; ++t) {
                sweep.SetThresholdText(NumberToText(t * 0.5, settings));
                seconds[4] += TimedRun(sweep);
            }
            for (int i = 0; i < 5; ++i) best[i] = std::min(best[i], seconds[i]);
            kept = sweep.Session().ReuseMemoryInUse();
        }
        std::printf("%-40s %8.3f %9.4f %9.4f %9.4f %9.3f %8.0f %9.2f %8.1f\n", w.name, best[0],
                    best[1], best[2], best[3], best[4], best[0] / best[1], best[4] / best[0],
                    MiB(static_cast<double>(kept)));
    }
}

}  // namespace

// --pairs-only skips the whole runs (they take a few minutes, mostly the C
// library's), --skip-libm the C library's runs, --reruns-only runs only the
// runs that replay the levels; every other argument goes to
// Google Benchmark.
int main(int argc, char** argv) {
    bool wholeRuns = true;
    bool withLibm = true;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pairs-only") == 0) {
            wholeRuns = false;
        } else if (std::strcmp(argv[i], "--reruns-only") == 0) {
            PrintReruns();
            return 0;
        } else if (std::strcmp(argv[i], "--skip-libm") == 0) {
            withLibm = false;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (wholeRuns) {
        PrintWholeRuns(withLibm);
        PrintReruns();
    }
    std::printf("\nSine/cosine pairs on the calculation's angles\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
