// The chance level of the check on the history, checked on histories
// without structure: 100 histories of 60 events on uniformly random days and
// 100 of a Poisson process (mean interval 30 days), each checked with the
// default 10 origins and the default period (here the forecast window, a
// year), then scored at the thresholds that give alarm fractions near 5%,
// 10%, 20%, 35% and 50%. Random alarms scored as the forecast is should make
// p < 0.05 about 5% of the time and a mean gain of 1. Then a periodic
// history (60 events every 30 days), which should beat chance and be matched
// by «Повтор периода». Prints the figures docs/performance.md quotes.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/hindcast/hindcast.h"
#include "support/null_histories.h"

namespace {

using namespace torv;

struct Tally {
    int checks = 0;
    int below005 = 0;
    int below001 = 0;
    double gainSum = 0;
    int gains = 0;
    double skillSum = 0;
    int skillOutside = 0;
};

void Study(const char* name, RunInput (*history)(uint64_t)) {
    const double fractions[] = {0.05, 0.10, 0.20, 0.35, 0.50};
    std::vector<Tally> tallies(std::size(fractions));
    Tally all;
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        HindcastResult result = RunHindcast(history(seed), {}, {}, 0);
        for (std::size_t f = 0; f < std::size(fractions); ++f) {
            testing::ScoreAtMaximum(result, testing::MaximumForFraction(result, fractions[f]), 3);
            for (Tally* t : {&tallies[f], &all}) {
                ++t->checks;
                t->below005 += result.pValue < 0.05;
                t->below001 += result.pValue < 0.01;
                if (result.probabilityGain) {
                    t->gainSum += *result.probabilityGain;
                    ++t->gains;
                }
            }
        }
        all.skillSum += result.areaSkillScore;
        all.skillOutside += result.areaSkillScore > result.areaSkillBand.second ||
                            result.areaSkillScore < result.areaSkillBand.first;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: 100 histories, %.0f s\n", name, seconds);
    std::printf("  alarm fraction  p<0.05  p<0.01  mean gain\n");
    for (std::size_t f = 0; f < std::size(fractions); ++f) {
        const Tally& t = tallies[f];
        std::printf("  %13.0f%%  %5.1f%%  %5.1f%%  %9.3f\n", fractions[f] * 100,
                    100.0 * t.below005 / t.checks, 100.0 * t.below001 / t.checks,
                    t.gains ? t.gainSum / t.gains : 0.0);
    }
    std::printf("  %14s  %5.1f%%  %5.1f%%  %9.3f\n", "all", 100.0 * all.below005 / all.checks,
                100.0 * all.below001 / all.checks, all.gains ? all.gainSum / all.gains : 0.0);
    std::printf("  area skill score: mean %.3f, outside its 5%%-95%% band %d of 100\n",
                all.skillSum / 100, all.skillOutside);
}

RunInput RandomDays(uint64_t seed) {
    return testing::RandomDayHistory(60, 1770, seed, 365);
}

RunInput Poisson(uint64_t seed) {
    return testing::PoissonHistory(60, 30, seed, 365);
}

}  // namespace

int main() {
    Study("uniformly random days", RandomDays);
    Study("Poisson process", Poisson);
    RunInput periodic;
    for (int i = 0; i < 60; ++i) {
        periodic.rows.push_back({testing::kNullFirstDay + 30 * i, i % 2 ? 4.5 : 5.0});
    }
    periodic.endDate = periodic.rows.back().dateTime + 365;
    const HindcastResult result = RunHindcast(periodic, {}, {}, 0);
    std::printf(
        "60 events every 30 days: %lld of %lld hit, gain %.2f, p %.4f, area skill %.3f "
        "(band %.3f-%.3f); repeat period: %.0f hits, gain %.2f\n",
        static_cast<long long>(result.pooled.hits), static_cast<long long>(result.pooled.actual),
        result.probabilityGain.value_or(0), result.pValue, result.areaSkillScore,
        result.areaSkillBand.first, result.areaSkillBand.second, result.baselines[1].hits,
        result.baselines[1].probabilityGain.value_or(0));
}
