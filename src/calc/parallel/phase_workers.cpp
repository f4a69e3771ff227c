/*
 * Sizes the scratch rows once, with slot 0 left unused, and starts the pool.
 */
#include "calc/parallel/phase_workers.h"

#include "calc/store/work_store.h"

namespace torv {

PhaseWorkers::PhaseWorkers(int threads)
    : binCos(kBinCount + 1, 0.0),
      binSin(kBinCount + 1, 0.0),
      binAmplitude(kBinCount + 1, 0.0),
      eventValue(kEventCapacity + 1, 0.0),
      pool_(threads) {}

}  // namespace torv
