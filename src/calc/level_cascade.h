#pragma once

#include "calc/run_context.h"
#include "calc/work_store.h"

namespace torv {

/// Decomposes the input series through levels 2..20 after level 1 (whose
/// spectrum and peaks must be current), evaluating every level at each event
/// day, and sums each event's 20 level values into EventTotal. On a failure
/// the stores hold exactly what computing every entry in order would have
/// written before it.
void LevelCascade(WorkStore& store, const RunContext& ctx);

}  // namespace torv
