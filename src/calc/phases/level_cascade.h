#pragma once

#include "calc/base/run_context.h"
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
void LevelCascade(WorkStore& store, const RunContext& ctx, RunObserver* observer = nullptr);

/// Clears LevelSeries row `level` + 1 and fills it with row `level` (Value,
/// for level 1) minus the current level's synthesis at each input day.
void Residual(WorkStore& store, const RunContext& ctx, int level);

/// LevelForecast row `level` at every event with the current level.
void LevelValues(WorkStore& store, const RunContext& ctx, int level);

/// Clears EventTotal and sums each event's 20 level values into it in level
/// order, every partial sum rounded to double.
void Totals(WorkStore& store, const RunContext& ctx);

}  // namespace torv
