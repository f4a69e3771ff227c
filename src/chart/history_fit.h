#pragma once

#include <atomic>
#include <optional>

#include "calc/run/history_fit.h"
#include "calc/run/run_record.h"

namespace torv {

/// The fit from the first to the last input day, spread over Qt's global
/// thread pool. Empty when level 1 has no peak; nullopt when `cancel` was set
/// before it finished. The record is read only, so it may be shared.
std::optional<HistoryFit> ComputeHistoryFit(const RunRecord& record,
                                            const std::atomic<bool>& cancel);

}  // namespace torv
