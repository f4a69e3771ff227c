#pragma once

namespace torv {

/// Which evaluation of sine and cosine a run uses.
enum class TrigKernel {
    /// The C library's sinl and cosl, kept for comparison and speed
    /// measurements. Above half an ulp on about 5% of the calculation's
    /// angles (up to 1.5 ulp), so in runs dominated by rounding noise its
    /// peak counts may differ from Fast's.
    Libm,
    /// Our own extended-precision kernels: within half an ulp of the exact
    /// values on the calculation's angles.
    Fast,
};

}  // namespace torv
