/*
 * Evaluates the sine and cosine of an extended angle through the C library's long double sinl and
 * cosl.
 */
#include "calc/sincos.h"

#include <cmath>

namespace torv {

SinCosPair SinCosLibm(long double theta) {
    return {sinl(theta), cosl(theta)};
}

SinCosPair SinCos(long double theta, int64_t gridIndex, TrigKernel kernel) {
    (void)gridIndex;
    (void)kernel;
    return SinCosLibm(theta);
}

}  // namespace torv
