#include <cmath>

#include "calc/trig/sincos.h"

// General extended sine/cosine: Cody-Waite reduction by pi/2 to y + yt with
// |y| <= pi/4, then one polynomial pair on [-pi/4, pi/4] sharing z = y^2.
//
// The parts of pi/2 were obtained with mpmath at 400 bits by rounding pi/2 to
// 39 significant bits, the remainder to 39 bits, and so on (the last fast part
// to the full 64). A 39-bit part times a quotient below 2^25 is exact in the
// 64-bit significand.
//
// The polynomial coefficients are Chebyshev interpolants in z = y^2 on
// [0, (pi/4)^2], computed with mpmath (chebyfit, 300 bits) and rounded to
// extended or double (see below): (sin y - y) / y^3 to degree 7 (error 5e-24, so sine to y^17) and
// (cos y - 1 + z/2) / z^2 to degree 6 (error 6e-22, cosine to y^16). Both
// stay far below 2^-64 of the result.

namespace torv {

namespace {

constexpr long double kPio2Part1 = 0xC90FDAA222000000p-63L;
constexpr long double kPio2Part2 = -0x973DCB3B3A000000p-103L;
// pi/2 - Part1 - Part2, to 64 bits; what is left is below 2^-144.
constexpr long double kPio2Part3 = 0xC51701B839A25205p-144L;
// The same remainder in three 39-bit parts; what is left is below 2^-203.
constexpr long double kPio2Fine3 = 0xC51701B83A000000p-144L;
constexpr long double kPio2Fine4 = -0xBB5BF6C7DE000000p-185L;
constexpr long double kPio2Fine5 = 0xA67CC74020000000p-227L;

constexpr long double kTwoOverPi = 0xA2F9836E4E44152Ap-64L;
constexpr long double kPiOver4 = 0xC90FDAA22168C235p-64L;
// Adding and subtracting 1.5 * 2^63 rounds an extended value below 2^62 to
// the nearest integer.
constexpr long double kRoundShift = 0x1.8p63L;
constexpr long double kReductionLimit = 0x1p25L;
// Below this the fast reduction's absolute error (~2^-117) would show in the
// reduced angle, so the remainder is carried to 200 bits instead.
constexpr long double kCancellationLimit = 0x1p-30L;

// The leading coefficients need the full 64 bits; the others contribute less
// than 2^-18 of the result, so their rounding to double costs below 2^-71.
constexpr long double kSin0 = -0xAAAAAAAAAAAAAAABp-66L;
constexpr long double kSin1 = 0x8888888888888887p-70L;
constexpr long double kSin2 = -0xD00D00D00D00C526p-76L;
constexpr double kSin3 = 0x1.71de3a556c2c8p-19;
constexpr double kSin4 = -0x1.ae64567e73219p-26;
constexpr double kSin5 = 0x1.61245fb507691p-33;
constexpr double kSin6 = -0x1.ae7c53ccfc679p-41;
constexpr double kSin7 = 0x1.9242bc8544292p-49;
constexpr long double kCos0 = 0xAAAAAAAAAAAAAAAAp-68L;
constexpr long double kCos1 = -0xB60B60B60B60B245p-73L;
constexpr double kCos2 = 0x1.a01a01a019d0ap-16;
constexpr double kCos3 = -0x1.27e4fb7712d65p-22;
constexpr double kCos4 = 0x1.1eed8deb97a97p-29;
constexpr double kCos5 = -0x1.9394ba0cd6ed5p-37;
constexpr double kCos6 = 0x1.ab785b00b4646p-45;
// 2^32 + 1: splits a 64-bit significand into two 32-bit halves.
constexpr long double kSplit = 0x1.00000001p32L;

/// sin(q pi/2 + y) and cos(q pi/2 + y) from sin y and cos y, by q mod 4.
struct QuadrantMix {
    float sinFromSin;
    float sinFromCos;
    float cosFromCos;
    float cosFromSin;
};
constexpr QuadrantMix kQuadrantMix[4] = {
    {1, 0, 1, 0},
    {0, 1, 0, -1},
    {-1, 0, -1, 0},
    {0, -1, 0, 1},
};

/// a + b = s + e exactly, for any magnitudes.
inline void TwoSum(long double a, long double b, long double& s, long double& e) {
    s = a + b;
    const long double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

/// sin and cos of y + yt, |y| <= pi/4 (a little beyond is fine) and |yt| at
/// most half an ulp of y.
inline SinCosPair SinCosReduced(long double y, long double yt) {
    const long double z = y * y;
    const long double ps =
        (((((((kSin7 * z + kSin6) * z + kSin5) * z + kSin4) * z + kSin3) * z + kSin2) * z + kSin1) *
             z +
         kSin0);
    const long double pc =
        ((((((kCos6 * z + kCos5) * z + kCos4) * z + kCos3) * z + kCos2) * z + kCos1) * z + kCos0);
    const long double hz = 0.5L * z;
    const long double w = 1.0L - hz;
    // sin(y + yt) = sin y + yt cos y; the correction is below y/6.
    const long double s = y + (y * (z * ps) + yt * w);
    // 1 - z/2 carries most of the cosine, so y^2 is taken exactly (Dekker)
    // and the rounding of w is recovered.
    const long double p = y * kSplit;
    const long double yh = p - (p - y);
    const long double yl = y - yh;
    const long double zl = ((yh * yh - z) + 2.0L * yh * yl) + yl * yl;
    const long double c = w + ((((1.0L - w) - hz) - 0.5L * zl) + (z * z * pc - y * yt));
    return {s, c};
}

}  // namespace

SinCosPair SinCosGeneral(long double theta) {
    const long double ax = std::fabs(theta);
    if (ax <= kPiOver4) {
        return SinCosReduced(theta, 0.0L);
    }
    if (!(ax < kReductionLimit)) {
        return SinCosLibm(theta);
    }
    const long double q = (theta * kTwoOverPi + kRoundShift) - kRoundShift;
    // Exact: theta and q * Part1 are within a factor of two of each other.
    const long double r1 = theta - q * kPio2Part1;
    // r1 - q * Part2 = r2 + e2 exactly. Fast2Sum suffices: where |r1| is the
    // smaller, both lie on a 2^-78 grid below 2^-14 and the difference is exact.
    const long double p2 = q * kPio2Part2;
    const long double r2 = r1 - p2;
    const long double e2 = (r1 - r2) - p2;
    long double y;
    long double yt;
    if (std::fabs(r2) >= kCancellationLimit) {
        const long double t = e2 - q * kPio2Part3;
        y = r2 + t;
        yt = (r2 - y) + t;
    } else {
        // theta is close to a multiple of pi/2: the products with the fine
        // parts are exact and their sum is carried without loss.
        long double s;
        long double e;
        TwoSum(r2, -(q * kPio2Fine3), s, e);
        long double lo = e2 + e;
        TwoSum(s, -(q * kPio2Fine4), s, e);
        lo += e;
        lo -= q * kPio2Fine5;
        TwoSum(s, lo, y, yt);
    }
    const SinCosPair p = SinCosReduced(y, yt);
    // Quadrant by multiplying with 0 and +-1 (exact) instead of a branch the
    // processor cannot predict.
    const int quadrant = static_cast<int>(static_cast<int64_t>(static_cast<double>(q)) & 3);
    const QuadrantMix& m = kQuadrantMix[quadrant];
    return {p.sin * m.sinFromSin + p.cos * m.sinFromCos,
            p.cos * m.cosFromCos + p.sin * m.cosFromSin};
}

}  // namespace torv
