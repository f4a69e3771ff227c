#pragma once

namespace torv {

/// Pi rounded to the nearest extended value: significand C90FDAA22168C235.
/// Written in hexadecimal so that no decimal conversion can move its last bit.
inline constexpr long double kPi = 0xC.90FDAA22168C235p-2L;
/// Exactly twice kPi, so that 2d * pi and d * 2pi round to the same angle.
inline constexpr long double kTwoPi = 2.0L * kPi;
/// The divisor of every bin angle.
inline constexpr long double kBinDivisor = 10000.0L;

}  // namespace torv
