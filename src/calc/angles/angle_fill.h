#pragma once

#include "calc/angles/angle_table.h"
#include "calc/base/run_context.h"
#include "calc/store/work_store.h"

// The steps of a run that compute the sine/cosine pairs its levels share.
// Every pair is the one the phases would compute at that place, bit for bit.

namespace torv {

/// Lays the angle tables out for the run in `store` when it reuses its
/// angles (an angle store and our sine/cosine); otherwise both tables stay
/// empty. The first spectrum of the run fills the rows table with the pairs
/// it computes anyway, block by block.
void PrepareRowAngles(const WorkStore& store, const RunContext& ctx);

/// Once the events are found: the events table holds the first events that
/// fit, none of their pairs computed yet.
void PrepareEventAngles(const WorkStore& store, const RunContext& ctx);

/// Computes the events' pairs at the peak bins of the current level
/// (`level`, for progress) that are not in the events table yet, in parallel.
void FillEventAnglesAtPeaks(const WorkStore& store, const RunContext& ctx, int level);

/// The table a phase reads the pairs of the input rows (or the events) from;
/// null when it has none.
AngleTable* RowAngles(const RunContext& ctx);
const AngleTable* EventAngles(const RunContext& ctx);

}  // namespace torv
