/*
 * Sizes every WorkStore array once, zero-filled, one slot past its capacity so that index 0 stays
 * unused; DaySynthesis alone is sized exactly, being indexed from 0 by window offset.
 */
#include "calc/store/work_store.h"

namespace torv {

WorkStore::WorkStore()
    : DayOffset(kInputCapacity + 1, 0.0),
      DayIndex(kInputCapacity + 1, 0),
      Value(kInputCapacity + 1, 0.0),
      SinSum(kBinCount + 1, 0.0),
      CosSum(kBinCount + 1, 0.0),
      Amplitude(kBinCount + 1, 0.0),
      PeakBin(kPeakCapacity + 1, 0),
      DaySynthesis(kWindowCapacity, 0.0),
      EventDay(kEventCapacity + 1, 0.0),
      LevelForecast(1, kLevelCount, kEventCapacity),
      LevelSeries(2, kLevelCount + 1, kInputCapacity),
      EventTotal(kEventCapacity + 1, 0.0) {}

}  // namespace torv
