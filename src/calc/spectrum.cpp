#include "calc/spectrum.h"

#include <cmath>
#include <cstring>

#include "calc/constants.h"
#include "calc/float_store.h"
#include "calc/phase_workers.h"
#include "calc/sincos.h"

namespace torv {
namespace {

// One bin, its sums and amplitude written through the given slots as they
// are formed, so that a failure leaves the partial sums there.
void SpectrumBin(const WorkStore& store, const double* x, int k, TrigKernel trig, double& cosSum,
                 double& sinSum, double& amplitude) {
    cosSum = 0.0;
    sinSum = 0.0;
    const long double bin = k;
    for (int32_t i = 1; i <= store.InputCount; ++i) {
        const int32_t day = store.DayIndex[i];
        const long double doubled = static_cast<long double>(2 * static_cast<int64_t>(day));
        const long double theta = ((doubled * kPi) * bin) / kBinDivisor;
        const SinCosPair sc = SinCos(theta, static_cast<int64_t>(day) * k, trig);
        const long double xi = x[i];
        cosSum = StoreDouble(sc.cos * xi + static_cast<long double>(cosSum));
        sinSum = StoreDouble(sc.sin * xi + static_cast<long double>(sinSum));
    }
    const long double s = sinSum;
    const long double c = cosSum;
    amplitude = StoreDouble(sqrtl(s * s + c * c));
}

// Bins first..kBinCount in order, straight into the store.
void SpectrumFrom(WorkStore& store, const double* x, const RunContext& ctx, int first) {
    for (int k = first; k <= kBinCount; ++k) {
        ctx.CheckCancel();
        SpectrumBin(store, x, k, ctx.trig, store.CosSum[k], store.SinSum[k], store.Amplitude[k]);
    }
}

}  // namespace

void Spectrum(WorkStore& store, const double* x, const RunContext& ctx, int level) {
    ctx.Report(RunPhase::Spectrum, level);
    PhaseWorkers* workers = ParallelWorkers(ctx);
    if (!workers) {
        SpectrumFrom(store, x, ctx, 1);
        return;
    }
    ctx.CheckCancel();
    // Bins go to scratch first: a bin after a failing one must keep what the
    // store held, as it would had the bins been computed in order.
    double* cosSum = workers->binCos.data();
    double* sinSum = workers->binSin.data();
    double* amplitude = workers->binAmplitude.data();
    const int64_t done =
        RunUnits(*workers, ctx, kBinCount, BlockGrain(store.InputCount), [&](int64_t unit) {
            const int k = static_cast<int>(unit) + 1;
            SpectrumBin(store, x, k, ctx.trig, cosSum[k], sinSum[k], amplitude[k]);
        });
    ctx.CheckCancel();
    const std::size_t bytes = static_cast<std::size_t>(done) * sizeof(double);
    std::memcpy(&store.CosSum[1], &cosSum[1], bytes);
    std::memcpy(&store.SinSum[1], &sinSum[1], bytes);
    std::memcpy(&store.Amplitude[1], &amplitude[1], bytes);
    // Redo the failing bin in place so that it leaves its partial sums and throws.
    if (done < kBinCount) SpectrumFrom(store, x, ctx, static_cast<int>(done) + 1);
}

void PeakSelection(WorkStore& store) {
    const double* a = store.Amplitude.data();
    int32_t count = 0;
    for (int k = 2; k <= kBinCount - 1; ++k) {
        if (a[k] > a[k - 1] && a[k] > a[k + 1]) store.PeakBin[++count] = k;
    }
    store.PeakCount = count;
}

}  // namespace torv
