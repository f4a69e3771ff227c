#pragma once

#include <cmath>
#include <cstdint>

#include "calc/trig/sincos.h"

// The grid kernel behind SinCosGrid, inline, for the loops that evaluate
// millions of pairs: there the out-of-line call, its pair returned through
// memory and the table's first-use check cost as much as the arithmetic.
//
// Grid sine/cosine: theta = 2*pi*n/10000 + eps with eps tiny, so
// sin theta = S cos eps + C sin eps from the table's S, C of 2*pi*j/10000,
// j = n mod 10000.
//
// The step c = 2*pi/10000 is split (mpmath, 400 bits) into c1 and c2 of 27
// significant bits, so n * c1 and n * c2 are exact for |n| < 2^37, and c3 of
// 64 bits; c - c1 - c2 - c3 is below 2^-133.

namespace torv {

/// sin and cos of one grid angle, each as a double head and a double tail
/// (106 bits), far more than the extended result needs.
struct GridEntry {
    double sinHead;
    double sinTail;
    double cosHead;
    double cosTail;
};

namespace grid {

inline constexpr int64_t kGridSize = 10000;
inline constexpr long double kStep1 = 0xA4B5BE2000000000p-74L;
inline constexpr long double kStep2 = 0x9E2D812000000000p-102L;
inline constexpr long double kStep3 = 0xC3D9944ECA5A78CBp-132L;
inline constexpr int64_t kIndexLimit = int64_t{1} << 37;
// Calculation angles lie within 2^-37 of their grid point. Up to this offset
// sin eps = eps and cos eps = 1 - eps^2/2 are within 2^-92, and the tails
// times eps are below 2^-84.
inline constexpr long double kOffsetLimit = 0x1p-30L;

}  // namespace grid

/// The kGridSize entries of the grid angles, built while the program starts
/// (thread-safe). A loop fetches it once and hands it to SinCosOnGrid.
const GridEntry* GridEntries();

/// SinCosGrid with its table given: the same result, bit for bit.
inline SinCosPair SinCosOnGrid(long double theta, int64_t n, const GridEntry* table) {
    using namespace grid;
    if (n <= -kIndexLimit || n >= kIndexLimit) {
        return SinCosGeneral(theta);
    }
    int64_t j = n % kGridSize;
    if (j < 0) {
        j += kGridSize;
    }
    // Zero sine or cosine: the result is of the size of eps and needs eps to
    // its last bit, which the general kernel's fine reduction gives.
    if (j % (kGridSize / 4) == 0) {
        return SinCosGeneral(theta);
    }
    const long double nl = static_cast<long double>(n);
    // Both differences are exact: theta is within 2^-30 of n * c, and n * c1,
    // n * c2 are exact.
    const long double r1 = theta - nl * kStep1;
    const long double r2 = r1 - nl * kStep2;
    const long double eps = r2 - nl * kStep3;
    if (!(std::fabs(eps) <= kOffsetLimit)) {
        return SinCosGeneral(theta);
    }
    const GridEntry& g = table[j];
    const long double sh = g.sinHead;
    const long double ch = g.cosHead;
    const long double h = 0.5L * (eps * eps);
    const long double sinv = sh + (g.sinTail + (ch * eps - sh * h));
    const long double cosv = ch + (g.cosTail - (sh * eps + ch * h));
    return {sinv, cosv};
}

/// The kernels as types, so that a hot loop is instantiated once per kernel
/// instead of choosing at every pair. Both give exactly what SinCos gives.
struct GridTrig {
    const GridEntry* table = GridEntries();
    SinCosPair operator()(long double theta, int64_t n) const {
        return SinCosOnGrid(theta, n, table);
    }
};

struct LibmTrig {
    SinCosPair operator()(long double theta, int64_t) const { return SinCosLibm(theta); }
};

/// Calls loop(trig) with the kernel type of `kernel`.
template <class Loop>
decltype(auto) WithTrig(TrigKernel kernel, Loop&& loop) {
    if (kernel == TrigKernel::Fast) return loop(GridTrig{});
    return loop(LibmTrig{});
}

}  // namespace torv
