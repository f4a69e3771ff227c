// The check on the history of the 1000-row workload (1000 rows over 10
// years, a 1-year forecast window): 10 origins. Side by side: the origins'
// plain runs alone, on as many threads as the check runs them (what the
// check cost before it had a chance level drawn and baselines, but for its
// scores), and the whole check with them; then the scores alone (the random draws, the baselines'
// scores, the error diagram and its band), which a new tolerance costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "calc/base/run_limits.h"
#include "calc/hindcast/baselines.h"
#include "calc/hindcast/hindcast.h"

namespace {

torv::RunInput Workload() {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    constexpr int kRows = 1000;
    constexpr double kFirstDay = 44562;  // 01.01.2022
    constexpr int kHistoryDays = 10 * 365;
    torv::RunInput input;
    for (int r = 0; r < kRows; ++r) {
        const auto day = static_cast<int64_t>(kFirstDay + double(kHistoryDays) * r / (kRows - 1));
        input.rows.push_back({static_cast<double>(day), 1 + 99 * next()});
    }
    input.endDate = kFirstDay + kHistoryDays + 365;
    input.threshold = 50;
    return input;
}

void BM_PlainRunsOfTheOrigins(benchmark::State& state) {
    const torv::RunInput input = Workload();
    const torv::HindcastPlan plan = torv::PlanHindcast(input, {});
    // As many threads as the check takes, each running origins one after
    // another in a session of its own, with the check's share of one
    // session's budget for sine/cosine pairs.
    const auto total = static_cast<int>(plan.origins.size());
    const int workers =
        std::min(total, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    const std::size_t share =
        torv::RunSessionOptions{}.angleMemoryBytes / static_cast<std::size_t>(workers);
    for (auto _ : state) {
        std::atomic<int> next{0};
        std::vector<std::jthread> threads;
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back([&] {
                torv::RunSession session({.threads = 1, .angleMemoryBytes = share});
                for (int i; (i = next++) < total;) {
                    session.Run(plan.origins[static_cast<std::size_t>(i)].Input(input.threshold));
                    benchmark::DoNotOptimize(session.Record()->events.size());
                }
            });
        }
    }
}
BENCHMARK(BM_PlainRunsOfTheOrigins)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_Hindcast10Origins(benchmark::State& state) {
    const torv::RunInput input = Workload();
    for (auto _ : state) {
        const auto result = torv::RunHindcast(input, {}, {}, 0);
        benchmark::DoNotOptimize(result.pValue);
        state.counters["points"] = static_cast<double>(result.errorDiagram.size());
    }
}
BENCHMARK(BM_Hindcast10Origins)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_ScoresChanceAndBaselines(benchmark::State& state) {
    auto result = torv::RunHindcast(Workload(), {}, {}, 0);
    for (auto _ : state) {
        torv::ScoreHindcast(result, 3);
        benchmark::DoNotOptimize(result.areaSkillScore);
    }
    state.counters["points"] = static_cast<double>(result.errorDiagram.size());
}
BENCHMARK(BM_ScoresChanceAndBaselines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BaselinesOfTheOrigins(benchmark::State& state) {
    const torv::HindcastPlan plan = torv::PlanHindcast(Workload(), {});
    for (auto _ : state) {
        for (const torv::HindcastOrigin& origin : plan.origins) {
            std::vector<int32_t> days;
            for (const torv::InputRow& row : origin.training) {
                days.push_back(torv::RowDayIndex(row.dateTime));
            }
            benchmark::DoNotOptimize(
                torv::RepeatPeriodAlarms(days, origin.firstDay, origin.lastDay).size());
            benchmark::DoNotOptimize(
                torv::MeanRateAlarms(days, origin.firstDay, origin.lastDay).size());
        }
    }
}
BENCHMARK(BM_BaselinesOfTheOrigins)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
