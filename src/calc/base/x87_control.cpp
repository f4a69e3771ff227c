/*
 * Sets and reads the calling thread's x87 control word through a memory operand, the only operand
 * fldcw and fnstcw take.
 */
#include "calc/base/x87_control.h"

namespace torv {

void UseCalculationControlWord() {
    const uint16_t word = kCalculationControlWord;
    asm volatile("fldcw %0" : : "m"(word));
}

uint16_t X87ControlWord() {
    uint16_t word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

}  // namespace torv
