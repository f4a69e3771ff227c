#include "calc/phases/spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "calc/angles/angle_fill.h"
#include "calc/angles/angle_table.h"
#include "calc/base/constants.h"
#include "calc/base/float_store.h"
#include "calc/parallel/phase_workers.h"
#include "calc/trig/sincos.h"
#include "calc/trig/sincos_grid.h"

namespace torv {
namespace {

// One bin, its sums and amplitude written through the given slots as they
// are formed, so that a failure leaves the partial sums there. The reference
// for the blocks below, and the path that raises their failures.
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

// Bins are computed a block at a time, rows outer and bins inner. Each sum
// is a serial chain (a rounding to double per row), so one bin alone waits
// on it at every row; the bins of a block are independent chains that
// overlap. Each bin still adds its rows in row order: its values are those
// of SpectrumBin.
constexpr int kBinBlock = kAngleBlock;
static_assert(kBinCount % kBinBlock == 0);
constexpr int kBlockCount = kBinCount / kBinBlock;

struct BinBlock {
    double cosSum[kBinBlock];
    double sinSum[kBinBlock];
    double amplitude[kBinBlock];
};

// Adds the pairs of rows from..to (1-based) at the bins first..first +
// kBinBlock - 1, each computed from its angle and handed to keep(i, b, pair).
template <class Trig, class Keep>
inline void AddComputedRows(const WorkStore& store, const double* x, int first, int32_t from,
                            int32_t to, Trig trig, double* cosSum, double* sinSum, Keep&& keep) {
    for (int32_t i = from; i <= to; ++i) {
        const int64_t day = store.DayIndex[i];
        const long double dayTimesPi = static_cast<long double>(2 * day) * kPi;
        const long double xi = x[i];
        for (int b = 0; b < kBinBlock; ++b) {
            const int k = first + b;
            const long double theta = (dayTimesPi * static_cast<long double>(k)) / kBinDivisor;
            const SinCosPair sc = trig(theta, day * k);
            keep(i, b, sc);
            cosSum[b] = static_cast<double>(sc.cos * xi + static_cast<long double>(cosSum[b]));
            sinSum[b] = static_cast<double>(sc.sin * xi + static_cast<long double>(sinSum[b]));
        }
    }
}

// The same for rows 1..rows with their pairs read from a table block.
inline void AddStoredRows(const StoredPair* pairs, const double* x, int32_t rows, double* cosSum,
                          double* sinSum) {
    for (int32_t i = 1; i <= rows; ++i, pairs += kBinBlock) {
        const long double xi = x[i];
        for (int b = 0; b < kBinBlock; ++b) {
            const SinCosPair sc = LoadPair(pairs[b]);
            cosSum[b] = static_cast<double>(sc.cos * xi + static_cast<long double>(cosSum[b]));
            sinSum[b] = static_cast<double>(sc.sin * xi + static_cast<long double>(sinSum[b]));
        }
    }
}

// The bins first..first + kBinBlock - 1 into `out`, raising nothing. The
// pairs of the rows `table` holds are read from it when it has them all; the
// first spectrum of a run stores them there as it computes them. Returns
// false when a value left the double range: a sum that did stays infinite or
// NaN through the later rows, so the final values tell.
template <class Trig>
bool SpectrumBlock(const WorkStore& store, const double* x, int first, Trig trig, AngleTable* table,
                   BinBlock& out) {
    double cosSum[kBinBlock] = {};
    double sinSum[kBinBlock] = {};
    const int block = (first - 1) / kBinBlock;
    int32_t done = 0;
    if (table) {
        // The rows table's blocks are the spectrum's.
        const int32_t rows = std::min(table->Units(), store.InputCount);
        if (!table->BlockFilled(block)) {
            StoredPair* pairs = table->BlockToFill(block);
            unsigned inexact = 0;
            AddComputedRows(store, x, first, 1, rows, trig, cosSum, sinSum,
                            [&](int32_t i, int b, SinCosPair sc) {
                                StoredPair& to = pairs[(i - 1) * kBinBlock + b];
                                if (!StorePair(sc, to)) inexact |= 1u << b;
                            });
            table->SetFilled(block, 0xFFu, inexact);
            done = rows;
        } else if (table->BlockUsable(block)) {
            AddStoredRows(table->Block(block), x, rows, cosSum, sinSum);
            done = rows;
        }
    }
    AddComputedRows(store, x, first, done + 1, store.InputCount, trig, cosSum, sinSum,
                    [](int32_t, int, SinCosPair) {});
    bool finite = true;
    for (int b = 0; b < kBinBlock; ++b) {
        const long double s = sinSum[b];
        const long double c = cosSum[b];
        const double amplitude = static_cast<double>(sqrtl(s * s + c * c));
        finite &= std::isfinite(cosSum[b]);
        finite &= std::isfinite(sinSum[b]);
        finite &= std::isfinite(amplitude);
        out.cosSum[b] = cosSum[b];
        out.sinSum[b] = sinSum[b];
        out.amplitude[b] = amplitude;
    }
    return finite;
}

// Block `block` into the given bin arrays (1-based). A block that fails is
// redone bin by bin with `kernel` (the kernel `trig` stands for), which raises
// the error with the failing bin's partial sums stored and the bins after it
// untouched, as in order.
template <class Trig>
void SpectrumBlockInto(const WorkStore& store, const double* x, int block, Trig trig,
                       TrigKernel kernel, AngleTable* table, double* cosSum, double* sinSum,
                       double* amplitude) {
    const int first = block * kBinBlock + 1;
    BinBlock values;
    if (!SpectrumBlock(store, x, first, trig, table, values)) {
        for (int k = first; k < first + kBinBlock; ++k) {
            SpectrumBin(store, x, k, kernel, cosSum[k], sinSum[k], amplitude[k]);
        }
        return;
    }
    const std::size_t bytes = sizeof values.cosSum;
    std::memcpy(&cosSum[first], values.cosSum, bytes);
    std::memcpy(&sinSum[first], values.sinSum, bytes);
    std::memcpy(&amplitude[first], values.amplitude, bytes);
}

}  // namespace

void Spectrum(WorkStore& store, const double* x, const RunContext& ctx, int level) {
    ctx.Report(RunPhase::Spectrum, level);
    // In parallel, bins go to scratch first: a bin after a failing one must
    // keep what the store held, as it would had the bins been computed in order.
    PhaseWorkers* workers = ctx.workers;
    AngleTable* table = RowAngles(ctx);
    const int64_t grain = BlockGrain(static_cast<int64_t>(store.InputCount) * kBinBlock);
    WithTrig(ctx.trig, [&](auto trig) {
        RunUnitsInOrder(
            ctx, kBlockCount, grain, true,
            [&](int64_t block) {
                SpectrumBlockInto(store, x, static_cast<int>(block), trig, ctx.trig, table,
                                  workers->binCos.data(), workers->binSin.data(),
                                  workers->binAmplitude.data());
            },
            [&](int64_t done) {
                const std::size_t bytes =
                    static_cast<std::size_t>(done) * kBinBlock * sizeof(double);
                std::memcpy(&store.CosSum[1], &workers->binCos[1], bytes);
                std::memcpy(&store.SinSum[1], &workers->binSin[1], bytes);
                std::memcpy(&store.Amplitude[1], &workers->binAmplitude[1], bytes);
            },
            [&](int64_t first) {
                for (int64_t block = first; block < kBlockCount; ++block) {
                    ctx.CheckCancel();
                    SpectrumBlockInto(store, x, static_cast<int>(block), trig, ctx.trig, table,
                                      store.CosSum.data(), store.SinSum.data(),
                                      store.Amplitude.data());
                }
            });
    });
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
