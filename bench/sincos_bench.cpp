// Cost of one sine/cosine pair of the calculation's extended angles, for the
// C library and for our kernels, on the same arrays of spectrum and synthesis
// angles.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "calc/trig/sincos.h"

namespace torv {
namespace {

constexpr long double kPi = 0xC.90FDAA22168C235p-2L;
constexpr long double kTwoPi = 2.0L * kPi;
constexpr int kAngleCount = 1 << 20;

struct Angles {
    std::vector<long double> theta;
    std::vector<int64_t> n;
};

/// Angles of one form for random days in [firstDay, lastDay] and bins in
/// [firstBin, lastBin], the same on every run.
template <class Angle>
Angles MakeAngles(uint64_t seed, int32_t firstDay, int32_t lastDay, int32_t firstBin,
                  int32_t lastBin, Angle angle) {
    Angles a;
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int32_t> day(firstDay, lastDay);
    std::uniform_int_distribution<int32_t> bin(firstBin, lastBin);
    for (int i = 0; i < kAngleCount; ++i) {
        const int32_t d = day(rng);
        const int32_t k = bin(rng);
        a.theta.push_back(angle(d, k));
        a.n.push_back(int64_t{d} * k);
    }
    return a;
}

/// Spectrum angles: input days of a few decades (day indices up to 20000)
/// times bins 1..10000.
const Angles& SpectrumAngles() {
    static const Angles angles = MakeAngles(1, 0, 20000, 1, 10000, [](int32_t d, int32_t k) {
        return ((static_cast<long double>(2 * d) * kPi) * k) / 10000.0L;
    });
    return angles;
}

/// Synthesis angles: forecast window days after the inputs times peak bins.
const Angles& SynthesisAngles() {
    static const Angles angles = MakeAngles(2, 20000, 21000, 2, 9999, [](int32_t d, int32_t b) {
        return ((static_cast<long double>(d) * kTwoPi) * b) / 10000.0L;
    });
    return angles;
}

const Angles& AnglesOf(const benchmark::State& state) {
    return state.range(0) == 0 ? SpectrumAngles() : SynthesisAngles();
}

/// Runs `pair` over the whole array per iteration and reports time per pair.
template <typename Pair>
void RunPairs(benchmark::State& state, Pair pair) {
    const Angles& a = AnglesOf(state);
    for (auto _ : state) {
        for (int i = 0; i < kAngleCount; ++i) {
            SinCosPair p = pair(a.theta[i], a.n[i]);
            benchmark::DoNotOptimize(p);
        }
    }
    state.SetLabel(state.range(0) == 0 ? "spectrum" : "synthesis");
    state.counters["per_pair"] = benchmark::Counter(
        kAngleCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SinCosl(benchmark::State& state) {
    RunPairs(state, [](long double theta, int64_t) {
        SinCosPair p;
        sincosl(theta, &p.sin, &p.cos);
        return p;
    });
}

void BM_SinlCosl(benchmark::State& state) {
    RunPairs(state,
             [](long double theta, int64_t n) { return SinCos(theta, n, TrigKernel::Libm); });
}

void BM_SinCosGeneral(benchmark::State& state) {
    RunPairs(state, [](long double theta, int64_t) { return SinCosGeneral(theta); });
}

void BM_SinCosGrid(benchmark::State& state) {
    RunPairs(state, [](long double theta, int64_t n) { return SinCosGrid(theta, n); });
}

void BM_SinCosFast(benchmark::State& state) {
    RunPairs(state,
             [](long double theta, int64_t n) { return SinCos(theta, n, TrigKernel::Fast); });
}

// Yardstick: the double pair of the same angles rounded to double.
void BM_DoubleSincos(benchmark::State& state) {
    RunPairs(state, [](long double theta, int64_t) {
        double s;
        double c;
        sincos(static_cast<double>(theta), &s, &c);
        return SinCosPair{s, c};
    });
}

BENCHMARK(BM_SinCosl)->Arg(0)->Arg(1);
BENCHMARK(BM_SinlCosl)->Arg(0)->Arg(1);
BENCHMARK(BM_SinCosGeneral)->Arg(0)->Arg(1);
BENCHMARK(BM_SinCosGrid)->Arg(0)->Arg(1);
BENCHMARK(BM_SinCosFast)->Arg(0)->Arg(1);
BENCHMARK(BM_DoubleSincos)->Arg(0)->Arg(1);

}  // namespace
}  // namespace torv
