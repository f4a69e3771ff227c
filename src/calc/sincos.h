#pragma once

#include <cstdint>

namespace torv {

struct SinCosPair {
    long double sin;
    long double cos;
};

/// Which evaluation of sine and cosine a run uses.
enum class TrigKernel {
    /// The C library's sinl and cosl: the reference.
    Libm,
    /// Our own extended-precision kernels.
    Fast,
};

/// Sine and cosine of one extended angle. `gridIndex` is the integer N for
/// which the calculation formed the angle as 2*pi*N/10000 (day times bin); a
/// kernel may use it to reduce the angle faster but returns the functions of
/// the exact angle it is given.
SinCosPair SinCos(long double theta, int64_t gridIndex, TrigKernel kernel);

/// The C library's pair.
SinCosPair SinCosLibm(long double theta);

}  // namespace torv
