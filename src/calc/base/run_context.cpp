#include "calc/base/run_context.h"

#include "calc/base/errors.h"

namespace torv {

void RunContext::CheckCancel() const {
    if (control && control->cancelRequested.load(std::memory_order_relaxed)) throw RunCancelled();
}

}  // namespace torv
