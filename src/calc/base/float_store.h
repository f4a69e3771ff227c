#pragma once

#include <cmath>

#include "calc/base/errors.h"

namespace torv {

/// Rounds an extended value to the double it is stored as, raising the
/// overflow a trapping FPU raises at such a store.
inline double StoreDouble(long double value) {
    const double stored = static_cast<double>(value);
    if (std::isnan(value)) throw InvalidOpError();
    if (std::isinf(stored)) throw OverflowError();
    return stored;
}

}  // namespace torv
