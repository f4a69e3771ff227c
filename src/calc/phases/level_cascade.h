#pragma once

#include "calc/base/run_context.h"
#include "calc/phases/level_reuse.h"
#include "calc/phases/run_observer.h"
#include "calc/store/work_store.h"

namespace torv {

/// The calculation of a run once its inputs are read: for each level 1..20 in
/// turn its spectrum and peaks (level 1 of Value, level L of LevelSeries row
/// L); at level 1 the window synthesis and event detection, at the later
/// levels the level's values at the events; at every level the residual
/// that the next level analyses. Then each event's total. On a failure the
/// stores hold exactly what computing every entry in order would have
/// written before it.
/// With `reuse` kept for the stored rows, the levels are replayed from it:
/// the same stores written in the same order with the same values, only the
/// window days and event days it lacks computed.
void LevelCascade(WorkStore& store, const RunContext& ctx, RunObserver* observer = nullptr,
                  const LevelReuse* reuse = nullptr);

/// Clears LevelSeries row `level` + 1 and fills it with row `level` (Value,
/// for level 1) minus the current level's synthesis at each input day.
void Residual(WorkStore& store, const RunContext& ctx, int level);

/// LevelForecast row `level` at every event with the current level. With
/// `reuse`, the values it knows for an event's day are taken and only the
/// others computed; a failure leaves the row as without it (the entries
/// before the failing event written, the rest as the store held them).
void LevelValues(WorkStore& store, const RunContext& ctx, int level,
                 const LevelReuse* reuse = nullptr);

/// Clears EventTotal and sums each event's 20 level values into it in level
/// order, every partial sum rounded to double.
void Totals(WorkStore& store, const RunContext& ctx);

}  // namespace torv
