#pragma once

#include "calc/run/run_input.h"
#include "calc/store/work_store.h"

namespace torv {

/// A run's first step: the end date, threshold and input rows into the work
/// storage (EndDate, Threshold, EndDay, InputCount and the rows' DayOffset,
/// DayIndex and Value), after checking them against the capacities. Throws
/// CapacityError: a row count that no run reads leaves the end date, the
/// threshold and the end day stored and nothing else; a forecast window
/// longer than the calculation holds leaves every input stored.
void LoadRunInput(WorkStore& store, const RunInput& input);

}  // namespace torv
