#pragma once

namespace torv {

/// The phase a run is in, for progress reports.
enum class RunPhase : int {
    Idle = 0,
    Spectrum,
    WindowSynthesis,
    EventDetection,
    Residual,
    LevelValues,
    Totals,
};

/// Where a run is: its phase and the level (1..20) being computed, 0 before
/// the first.
struct RunProgress {
    RunPhase phase = RunPhase::Idle;
    int level = 0;
};

}  // namespace torv
