#pragma once

#include <cstdint>

#include "calc/base/constants.h"

namespace torv {

/// A day as the synthesis takes it: the first product of every angle, formed
/// as the day's integer or double form forms it, and the day as an integer,
/// for the kernel's grid index.
struct SynthesisDay {
    long double dayTimesTwoPi;
    int64_t day;
};

inline SynthesisDay SynthesisDayOf(int32_t day) {
    return {static_cast<long double>(day) * kTwoPi, day};
}

/// An event day, held as a double with a whole value: the same angles as
/// the integer form, bit for bit.
inline SynthesisDay SynthesisDayOf(double day) {
    return {kTwoPi * static_cast<long double>(day), static_cast<int64_t>(day)};
}

/// The angle of `day` at `bin` as the synthesis forms it; whoever computes
/// or stores a pair of the synthesis forms it here, so the pairs agree to
/// the bit.
inline long double SynthesisAngle(SynthesisDay day, int32_t bin) {
    return (day.dayTimesTwoPi * static_cast<long double>(bin)) / kBinDivisor;
}

}  // namespace torv
