/*
 * Returns the grid kernel's sine and cosine when Fast is chosen, and the C library's extended pair
 * otherwise.
 */
#include "calc/trig/sincos.h"

#include <cmath>

namespace torv {

SinCosPair SinCosLibm(long double theta) {
    return {sinl(theta), cosl(theta)};
}

SinCosPair SinCos(long double theta, int64_t gridIndex, TrigKernel kernel) {
    if (kernel == TrigKernel::Fast) {
        return SinCosGrid(theta, gridIndex);
    }
    return SinCosLibm(theta);
}

}  // namespace torv
