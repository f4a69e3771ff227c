#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/hindcast/scores.h"
#include "calc/run/run_input.h"
#include "calc/run/run_session.h"

namespace torv {

/// How a history is checked: from how many past origins, over how long a
/// period each, with what tolerance.
struct HindcastOptions {
    int origins = 10;
    /// Days of each evaluation period; none: the current forecast window's
    /// length (the end date's day minus the last row's).
    std::optional<int32_t> periodDays;
    int32_t toleranceDays = 3;
};

/// One past origin: the rows before its cut date train a run, the rows from
/// it on are what came.
struct HindcastOrigin {
    /// The first held-out row's date-time: the rows dated before it train.
    double cutDate = 0;
    /// The training rows in their table order, as the run reads them.
    std::vector<InputRow> training;
    /// The evaluation period: from the last training row's day to the end
    /// day, both day indices; the run forecasts to the end day.
    int32_t startDay = 0;
    int32_t endDay = 0;
    /// The held-out rows of the period.
    std::vector<ActualEvent> actual;
    /// The run's input: the training rows, the end day's date, the threshold.
    RunInput Input(double threshold) const;
};

/// The origins a history gives, and why fewer than asked when so.
struct HindcastPlan {
    std::vector<HindcastOrigin> origins;
    int32_t periodDays = 0;
    /// Empty when every asked origin was placed.
    std::string shortfall;
};

/// Places up to `options.origins` origins, evenly among the cuts that can
/// hold one: between rows of different date-times in the history's second
/// half, with a period of at least three days before the last row's day and
/// a held-out row in it (one origin: the latest such cut). Throws
/// CapacityError when the history gives none, with a message that says why.
HindcastPlan PlanHindcast(const RunInput& input, const HindcastOptions& options);

/// What one origin's run found, and its score.
struct OriginResult {
    /// The run's events and its level-1 synthesis from windowStart on (the
    /// rest of its record is not kept: a check holds many runs).
    std::vector<RecordedEvent> events;
    int32_t windowStart = 0;
    std::vector<double> windowSynthesis;
    PeriodScore score;
    /// The level-1 synthesis' local maxima of the period (strict, inner
    /// days), whatever the threshold: the forecast events of any threshold.
    std::vector<ForecastEvent> maxima;
};

/// One point of the error diagram.
struct DiagramPoint {
    /// A local maximum's value: the forecast events are the maxima at least
    /// this high (those a run with a threshold just below it finds).
    double threshold = 0;
    double alarmFraction = 0;
    double missRate = 0;
};

struct HindcastResult {
    HindcastPlan plan;
    std::vector<OriginResult> origins;
    PeriodScore pooled;
    /// The probability that random alarms of the pooled fraction hit at
    /// least as many actual events.
    double pValue = 1;
    /// From the lowest threshold to the highest (at most kDiagramPoints of
    /// them, spread over the maxima's values), and the area skill score: 1
    /// minus the area under the points joined from (0, 1) to (1, 0) in the
    /// order of their thresholds (0.5 for random guessing, 1 for a perfect
    /// forecast).
    std::vector<DiagramPoint> errorDiagram;
    double areaSkillScore = 0.5;
    /// The miss rate that random alarms beat in only 5% of cases, at alarm
    /// fractions 0, 0.01 ... 1: the edge of the 95% band of guessing.
    std::vector<std::pair<double, double>> chanceEdge;
};

inline constexpr std::size_t kDiagramPoints = 1000;

/// Progress: origins done of all, told from another thread; cancel: set to
/// stop the runs, RunHindcast then throws RunCancelled.
struct HindcastControl {
    std::function<void(int done, int total)> progress;
    const std::atomic<bool>* cancel = nullptr;
};

/// Runs every origin as an ordinary run on its training rows (bit for bit
/// what a window computes for them) with `input.threshold`, on up to
/// `threads` origins at a time, and scores them. Throws the Error of an
/// origin whose run failed, naming it, or RunCancelled.
HindcastResult RunHindcast(const RunInput& input, const HindcastOptions& options,
                           const RunSessionOptions& sessions, int threads,
                           const HindcastControl& control = {});

/// The scores, the pooled score and the error diagram of the origins' runs
/// for a tolerance: what RunHindcast ends with, and what another tolerance
/// costs without running again.
void ScoreHindcast(HindcastResult& result, int32_t toleranceDays);

}  // namespace torv
