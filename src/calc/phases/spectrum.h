#pragma once

#include "calc/base/run_context.h"
#include "calc/store/work_store.h"

namespace torv {

/// Replaces CosSum, SinSum and Amplitude of all 10000 bins with the spectrum of
/// the series x[1..InputCount] (1-based) observed at DayIndex[1..InputCount].
/// `level` is only reported as progress. On an overflow the bins before the
/// failing one are complete and the failing bin holds its partial sums, as if
/// the bins had been computed one after the other.
void Spectrum(WorkStore& store, const double* x, const RunContext& ctx, int level = 1);

/// Rebuilds PeakBin[1..PeakCount] from the strict local maxima of
/// Amplitude[2..9999].
void PeakSelection(WorkStore& store);

}  // namespace torv
