#pragma once

#include <cstdint>

namespace torv {

/// The x87 control word the calculation is specified in: 64-bit
/// significands, rounding to nearest, every exception masked (the
/// calculation finds overflows itself, as StoreDouble does). Linux starts
/// every thread with it; 64-bit Windows starts threads with 53-bit
/// significands, so every thread that calculates sets it first.
inline constexpr uint16_t kCalculationControlWord = 0x037F;

/// Sets the calling thread's x87 control word to kCalculationControlWord.
void UseCalculationControlWord();

/// The calling thread's x87 control word.
uint16_t X87ControlWord();

}  // namespace torv
