/*
 * Turns a requested stop into RunCancelled; with no control it never throws.
 */
#include "calc/base/run_context.h"

#include "calc/base/errors.h"

namespace torv {

void RunContext::CheckCancel() const {
    if (control && control->Cancelled()) throw RunCancelled();
}

}  // namespace torv
