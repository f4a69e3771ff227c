#pragma once

#include <cstdint>

#include "calc/base/trig_kernel.h"

namespace torv {

struct SinCosPair {
    long double sin;
    long double cos;
};

/// Sine and cosine of one extended angle. `gridIndex` is the integer N for
/// which the calculation formed the angle as 2*pi*N/10000 (day times bin); a
/// kernel may use it to reduce the angle faster but returns the functions of
/// the exact angle it is given.
SinCosPair SinCos(long double theta, int64_t gridIndex, TrigKernel kernel);

/// The C library's pair.
SinCosPair SinCosLibm(long double theta);

/// Sine and cosine of any extended angle, within 1 ulp of the exact values,
/// several times faster than the C library's extended pair. Angles of
/// magnitude 2^25 or more (beyond every angle the calculation forms), and
/// non-finite ones, go to the C library.
SinCosPair SinCosGeneral(long double theta);

/// Sine and cosine of an angle the calculation formed as 2*pi*n/10000 (n is
/// day times bin), within 1 ulp of the functions of the exact `theta`. It
/// reduces by the known n and reads a table of the 10000 grid angles, which is
/// built while the program starts. An angle that is not within 2^-30
/// of its grid point, or whose grid point has a zero sine or cosine, is
/// handed to SinCosGeneral, so a wrong n costs time but never accuracy.
SinCosPair SinCosGrid(long double theta, int64_t n);

}  // namespace torv
