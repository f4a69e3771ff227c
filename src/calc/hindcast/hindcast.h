#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/base/errors.h"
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
    /// The run's forecast window: from the last training row's day to the
    /// end day (the period's length after it, never past the last row's
    /// day), both day indices; the run forecasts to the end day.
    int32_t startDay = 0;
    int32_t endDay = 0;
    /// The scored days: those a forecast can fall on (the window's inner
    /// days), ending before the next origin's cut row's day, so that every
    /// held-out row is scored in one period at most.
    int32_t firstDay = 0;
    int32_t lastDay = 0;
    /// The next origin's cut ended the scored days before the window did.
    bool cut = false;
    /// The held-out rows of the scored days.
    std::vector<ActualEvent> actual;
    /// The run's input: the training rows, the end day's date, the threshold.
    RunInput Input(double threshold) const;
};

/// The origins a history gives, and how many were asked for: more than
/// were placed when the history has fewer places for them.
struct HindcastPlan {
    std::vector<HindcastOrigin> origins;
    int32_t periodDays = 0;
    int asked = 0;
};

/// Places up to `options.origins` origins, evenly among the cuts that can
/// hold one: between rows of different date-times in the history's second
/// half, with a window of at least three days before the last row's day and
/// a held-out row on its inner days (one origin: the latest such cut). Each
/// origin's scored days end before the next origin's cut row's day; an origin
/// left without scored rows so is dropped (form/hindcast_text.h tells of
/// origins fewer than asked and of periods cut). Throws CapacityError when
/// the options or the history give none, its kind saying why.
HindcastPlan PlanHindcast(const RunInput& input, const HindcastOptions& options);

/// What one origin's run found, and its score.
struct OriginResult {
    /// The run's events and its level-1 synthesis from windowStart on (the
    /// rest of its record is not kept: a check holds many runs).
    std::vector<RecordedEvent> events;
    int32_t windowStart = 0;
    std::vector<double> windowSynthesis;
    /// The run's events on the scored days, scored; the hits random alarms
    /// of their number score on average there.
    PeriodScore score;
    double expectedHits = 0;
    /// The level-1 synthesis' local maxima on the scored days (strict,
    /// inner days), whatever the threshold: the forecast events of any
    /// threshold.
    std::vector<ForecastEvent> maxima;
    /// The baselines' alarm days on the scored days, ascending: «Повтор
    /// периода» and «Средняя частота» of the origin's training rows.
    std::vector<int32_t> repeatPeriodAlarms;
    std::vector<int32_t> meanRateAlarms;
};

/// The simple forecasters set beside torv's.
enum class Baseline { Random, RepeatPeriod, MeanRate };

/// A forecaster's pooled score against random alarms of its own number.
struct BaselineScore {
    Baseline kind = Baseline::Random;
    /// Random alarms: the draws' mean hits and alarm fraction.
    double hits = 0;
    int64_t alarms = 0;
    double alarmFraction = 0;
    /// Hits over the hits random alarms of the same number score on
    /// average (1 for random alarms); none when they expect none.
    std::optional<double> probabilityGain;
    /// The share of random draws of the same number that hit at least as
    /// many; none for random alarms, which are the chance level.
    std::optional<double> pValue;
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
    /// The history checked.
    RunInput input;
    HindcastPlan plan;
    std::vector<OriginResult> origins;
    /// The tolerance of the scores, ± days.
    int32_t toleranceDays = 0;
    /// The runs' events scored, pooled: `actual` counts each held-out row
    /// once.
    PeriodScore pooled;
    /// Against random alarms of the same number in each period (see
    /// chance.h): their mean hits, the gain over them, and the share of
    /// draws that hit at least as many (with the +1 correction).
    double expectedHits = 0;
    std::optional<double> probabilityGain;
    double pValue = 1;
    /// From the lowest threshold to the highest (at most kDiagramPoints of
    /// them, spread over the maxima's values), and the area skill score: 1
    /// minus the area under the points joined from (0, 1) to (1, 0) in the
    /// order of their thresholds (about 0.5 for random guessing, 1 for a
    /// perfect forecast).
    std::vector<DiagramPoint> errorDiagram;
    double areaSkillScore = 0.5;
    /// The area skill score of random alarms placed for every threshold
    /// (each origin's maxima shifted by a random number of days): its 5% and
    /// 95% quantiles.
    std::pair<double, double> areaSkillBand{0.5, 0.5};
    /// Random alarms at each threshold of the diagram: the mean alarm
    /// fraction with the miss rate they beat in only 5% of draws (the edge
    /// of the 95% band of guessing), and with their mean miss rate.
    std::vector<std::pair<double, double>> chanceEdge;
    std::vector<std::pair<double, double>> chanceMean;
    /// Random alarms, «Повтор периода» and «Средняя частота», in that order.
    std::vector<BaselineScore> baselines;
};

/// A baseline scores at least as well as the forecast: its gain over
/// random alarms is at least the forecast's (any gain, when the forecast
/// has none).
bool AsGoodAs(const BaselineScore& baseline, const HindcastResult& result);

inline constexpr std::size_t kDiagramPoints = 200;

/// Progress: origins done of all, told from any of the check's threads, one
/// call at a time; cancel: set to stop the runs, RunHindcast then throws
/// RunCancelled.
struct HindcastControl {
    std::function<void(int done, int total)> progress;
    const std::atomic<bool>* cancel = nullptr;
};

/// A check on the history that stopped once started: the run of an origin
/// failed, or no thread of the check could be created. The form writes the
/// user's text from the origin, its rows and the cause (form/error_text.h).
class HindcastError : public Error {
public:
    /// No thread of the check could be created.
    HindcastError();
    /// The run of `origin` (counted from 1), on `trainingRows` rows, failed
    /// with `cause`, an Error.
    HindcastError(int origin, int64_t trainingRows, std::exception_ptr cause);

    /// 0 when no thread could be created.
    int origin() const { return origin_; }
    int64_t trainingRows() const { return trainingRows_; }
    const std::exception_ptr& cause() const { return cause_; }

private:
    int origin_ = 0;
    int64_t trainingRows_ = 0;
    std::exception_ptr cause_;
};

/// Runs every origin as an ordinary run on its training rows (bit for bit
/// what a window computes for them) with `input.threshold`, on up to
/// `threads` origins at a time (the calling thread one of them), with its
/// baselines, and scores them. The origins' sessions share four times
/// `sessions.angleMemoryBytes` between them: a check keeps no more
/// sine/cosine pairs than four sessions may, however many threads run it.
/// Throws
/// HindcastError when an origin's run failed (the first origin's that
/// did), or RunCancelled.
HindcastResult RunHindcast(const RunInput& input, const HindcastOptions& options,
                           const RunSessionOptions& sessions, int threads,
                           const HindcastControl& control = {});

/// The scores, the chance level, the baselines' scores and the error
/// diagram of the origins' runs for a tolerance, the random draws on
/// `threads` threads (0: all cores): what RunHindcast ends with, and what
/// another tolerance costs without running again.
void ScoreHindcast(HindcastResult& result, int32_t toleranceDays, int threads = 0);

/// The threshold chosen by the history: on the earlier half of the origins
/// (the first half, rounded down), the threshold of the error diagram whose
/// hits beat chance by most (hits minus random alarms' mean hits of the same
/// number), then scored with that threshold fixed on the later half alone.
struct ThresholdChoice {
    /// The diagram's threshold chosen (the forecast events are the maxima
    /// at least this high) and a short number just below it that gives the
    /// same events as a run's threshold.
    double maximum = 0;
    double threshold = 0;
    int earlierOrigins = 0;
    int laterOrigins = 0;
    /// The later origins' pooled score with the chosen threshold.
    PeriodScore later;
    double laterExpectedHits = 0;
    std::optional<double> laterGain;
    double laterPValue = 1;
};

/// None when the check has fewer than two origins or no maxima.
std::optional<ThresholdChoice> ChooseThreshold(const HindcastResult& result, int32_t toleranceDays,
                                               int threads = 0);

}  // namespace torv
