#include "calc/hindcast/hindcast.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>

#include "calc/base/errors.h"
#include "calc/base/run_limits.h"
#include "calc/hindcast/baselines.h"
#include "calc/hindcast/chance.h"
#include "calc/parallel/worker_pool.h"

namespace torv {
namespace {

/// The fewest training rows an origin leaves a run.
constexpr std::size_t kFewestTrainingRows = 5;

/// An origin's period: `periodDays` after its start, stopping at the last
/// row's day.
int32_t PeriodEnd(int32_t startDay, int32_t periodDays, int32_t lastDay) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{startDay} + periodDays, lastDay));
}

}  // namespace

RunInput HindcastOrigin::Input(double threshold) const {
    return {training, static_cast<double>(endDay) + kDayEpoch, threshold};
}

HindcastPlan PlanHindcast(const RunInput& input, const HindcastOptions& options) {
    const auto& rows = input.rows;
    if (options.origins < 1) throw CapacityError(CapacityKind::NoOrigins, options.origins);
    if (options.toleranceDays < 0) {
        throw CapacityError(CapacityKind::NegativeTolerance, 0, options.toleranceDays);
    }
    CheckInputRowCount(static_cast<int64_t>(rows.size()));
    CheckInputValues(input);
    HindcastPlan plan;
    plan.asked = options.origins;
    const int64_t period =
        options.periodDays.value_or(EndDayIndex(input.endDate) - RowDayIndex(rows.back().dateTime));
    if (period < 2) throw CapacityError(CapacityKind::PeriodTooShort, 0, period);
    plan.periodDays = static_cast<int32_t>(std::min<int64_t>(period, kWindowCapacity - 1));

    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return rows[a].dateTime < rows[b].dateTime;
    });
    const int32_t lastDay = RowDayIndex(rows[order.back()].dateTime);

    // The cuts that can hold an origin: between rows of different
    // date-times in the history's second half, so that every run trains on
    // at least half of it; a window of three days or more (an event is an
    // inner day of the window); a held-out row on its inner days. The last
    // training row in table order starts the window.
    const std::size_t fewest = std::max(kFewestTrainingRows, rows.size() / 2);
    std::vector<std::size_t> lastInTable(rows.size() + 1, 0);
    std::vector<int32_t> days(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        lastInTable[i + 1] = std::max(lastInTable[i], order[i]);
        days[i] = RowDayIndex(rows[order[i]].dateTime);
    }
    std::vector<std::size_t> usable;
    int64_t cuts = 0;
    int64_t tooShort = 0;
    for (std::size_t i = fewest; i < order.size(); ++i) {
        if (!(rows[order[i]].dateTime > rows[order[i - 1]].dateTime)) continue;
        ++cuts;
        const int32_t start = RowDayIndex(rows[lastInTable[i]].dateTime);
        const int32_t end = PeriodEnd(start, plan.periodDays, lastDay);
        if (end - start < 2) {
            ++tooShort;
            continue;
        }
        const auto held = std::lower_bound(days.begin() + std::ptrdiff_t(i), days.end(), start + 1);
        if (held != days.end() && *held <= end - 1) usable.push_back(i);
    }
    const auto wanted = static_cast<std::size_t>(options.origins);
    std::vector<std::size_t> chosen;
    if (usable.size() <= wanted) {
        chosen = usable;
    } else if (wanted == 1) {
        chosen = {usable.back()};
    } else {
        for (std::size_t k = 0; k < wanted; ++k) {
            chosen.push_back(usable[k * (usable.size() - 1) / (wanted - 1)]);
        }
    }
    for (const std::size_t cut : chosen) {
        HindcastOrigin origin;
        origin.cutDate = rows[order[cut]].dateTime;
        for (const InputRow& row : rows) {
            if (row.dateTime < origin.cutDate) origin.training.push_back(row);
        }
        origin.startDay = RowDayIndex(origin.training.back().dateTime);
        origin.endDay = PeriodEnd(origin.startDay, plan.periodDays, lastDay);
        plan.origins.push_back(std::move(origin));
    }
    // Each origin's scored days end before the day of the next one's cut
    // row, whose rows the next origin scores; an origin left without a row
    // to score is dropped, which lengthens the one before, until none is.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (std::size_t k = 0; k < plan.origins.size(); ++k) {
            HindcastOrigin& o = plan.origins[k];
            o.firstDay = o.startDay + 1;
            o.lastDay = o.endDay - 1;
            o.cut = false;
            if (k + 1 < plan.origins.size()) {
                const int32_t next = RowDayIndex(plan.origins[k + 1].cutDate) - 1;
                if (next < o.lastDay) {
                    o.lastDay = next;
                    o.cut = true;
                }
            }
            o.actual.clear();
            for (const InputRow& row : rows) {
                const int32_t day = RowDayIndex(row.dateTime);
                if (row.dateTime >= o.cutDate && day >= o.firstDay && day <= o.lastDay) {
                    o.actual.push_back({day, row.value});
                }
            }
        }
        for (std::size_t k = plan.origins.size(); k-- > 0;) {
            if (plan.origins[k].actual.empty()) {
                plan.origins.erase(plan.origins.begin() + std::ptrdiff_t(k));
                dropped = true;
                break;
            }
        }
    }

    if (plan.origins.empty()) {
        if (cuts == 0) throw CapacityError(CapacityKind::NoCuts);
        if (tooShort == cuts) throw CapacityError(CapacityKind::CutsNearTheEnd);
        throw CapacityError(CapacityKind::NoScoredRows, cuts, plan.periodDays);
    }
    return plan;
}

namespace {

/// The strict local maxima of the synthesis' inner days on the origin's
/// scored days, as event detection finds them, whatever the threshold.
std::vector<ForecastEvent> MaximaOf(const OriginResult& run, const HindcastOrigin& origin) {
    std::vector<ForecastEvent> maxima;
    const auto& s = run.windowSynthesis;
    for (std::size_t at = 1; at + 1 < s.size(); ++at) {
        const int32_t day = run.windowStart + static_cast<int32_t>(at);
        if (day >= origin.firstDay && day <= origin.lastDay && s[at] > s[at - 1] &&
            s[at] > s[at + 1]) {
            maxima.push_back({day, s[at]});
        }
    }
    return maxima;
}

/// The run's events on the origin's scored days.
std::vector<ForecastEvent> EventsOf(const OriginResult& run, const HindcastOrigin& origin) {
    std::vector<ForecastEvent> events;
    for (const RecordedEvent& e : run.events) {
        if (e.day >= origin.firstDay && e.day <= origin.lastDay) events.push_back({e.day, e.total});
    }
    return events;
}

std::vector<ForecastEvent> AsEvents(const std::vector<int32_t>& days) {
    std::vector<ForecastEvent> events;
    for (const int32_t d : days) events.push_back({d, 0.0});
    return events;
}

/// The baselines of an origin, from its training rows' days.
void BaselinesOf(const HindcastOrigin& origin, OriginResult& run) {
    std::vector<int32_t> days;
    for (const InputRow& row : origin.training) days.push_back(RowDayIndex(row.dateTime));
    run.repeatPeriodAlarms = RepeatPeriodAlarms(days, origin.firstDay, origin.lastDay);
    run.meanRateAlarms = MeanRateAlarms(days, origin.firstDay, origin.lastDay);
}

/// The thresholds of the error diagram: the maxima's distinct values, at
/// most kDiagramPoints of them spread evenly, the lowest and highest kept.
std::vector<double> DiagramThresholds(const HindcastResult& result) {
    std::vector<double> values;
    for (const OriginResult& o : result.origins) {
        for (const ForecastEvent& m : o.maxima) values.push_back(m.total);
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    if (values.size() <= kDiagramPoints) return values;
    std::vector<double> spread;
    for (std::size_t k = 0; k < kDiagramPoints; ++k) {
        spread.push_back(values[k * (values.size() - 1) / (kDiagramPoints - 1)]);
    }
    return spread;
}

ChancePeriod PeriodOf(const HindcastOrigin& origin) {
    ChancePeriod period{origin.firstDay, origin.lastDay, {}, {}};
    for (const ActualEvent& a : origin.actual) period.actual.push_back(a.day);
    std::sort(period.actual.begin(), period.actual.end());
    return period;
}

/// The error diagram's alarms: each origin's maxima, strongest first, and
/// for each threshold (ascending) how many of them stand at least as high.
struct DiagramAlarms {
    std::vector<double> thresholds;
    std::vector<std::vector<int32_t>> ordered;
    /// counts[t][k]: origin k's alarms at threshold t.
    std::vector<AlarmCounts> counts;
};

DiagramAlarms DiagramAlarmsOf(const HindcastResult& result) {
    DiagramAlarms d;
    d.thresholds = DiagramThresholds(result);
    const std::size_t K = result.origins.size();
    std::vector<std::vector<double>> values(K);
    for (std::size_t k = 0; k < K; ++k) {
        std::vector<ForecastEvent> maxima = result.origins[k].maxima;
        std::stable_sort(
            maxima.begin(), maxima.end(),
            [](const ForecastEvent& a, const ForecastEvent& b) { return a.total > b.total; });
        d.ordered.emplace_back();
        for (const ForecastEvent& m : maxima) {
            d.ordered[k].push_back(m.day);
            values[k].push_back(m.total);
        }
    }
    for (const double t : d.thresholds) {
        AlarmCounts c(K);
        for (std::size_t k = 0; k < K; ++k) {
            // The values descend: those at least t come first.
            c[k] = static_cast<int32_t>(std::partition_point(values[k].begin(), values[k].end(),
                                                             [t](double v) { return v >= t; }) -
                                        values[k].begin());
        }
        d.counts.push_back(std::move(c));
    }
    return d;
}

/// Pooled hits and alarm days at each threshold of the diagram, of alarms
/// on the days `ordered` gives (the forecast's, or a draw's).
struct DiagramLine {
    std::vector<int64_t> hits;
    std::vector<int64_t> alarmDays;
};

DiagramLine LineOf(const std::vector<ChancePeriod>& periods, const DiagramAlarms& d,
                   int32_t tolerance) {
    DiagramLine line;
    line.hits.assign(d.thresholds.size(), 0);
    line.alarmDays.assign(d.thresholds.size(), 0);
    std::vector<int32_t> sorted;
    std::vector<char> taken;
    std::vector<int32_t> hits;
    std::vector<int64_t> alarm;
    for (std::size_t k = 0; k < periods.size(); ++k) {
        std::vector<int32_t> counts;
        for (const AlarmCounts& c : d.counts) {
            if (c[k] > 0) counts.push_back(c[k]);
        }
        std::sort(counts.begin(), counts.end());
        counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
        ScorePrefixes(periods[k], d.ordered[k], counts, tolerance, hits, alarm, sorted, taken);
        for (std::size_t t = 0; t < d.thresholds.size(); ++t) {
            const int32_t c = d.counts[t][k];
            if (c == 0) continue;
            const auto at = static_cast<std::size_t>(
                std::lower_bound(counts.begin(), counts.end(), c) - counts.begin());
            line.hits[t] += hits[at];
            line.alarmDays[t] += alarm[at];
        }
    }
    return line;
}

/// 1 minus the area under the points (alarm fraction, miss rate) joined
/// from (0, 1), from the highest threshold (the fewest alarms) to the
/// lowest, to (1, 0).
double AreaSkill(const std::vector<std::pair<double, double>>& byThreshold) {
    std::vector<std::pair<double, double>> line{{0.0, 1.0}};
    line.insert(line.end(), byThreshold.rbegin(), byThreshold.rend());
    line.emplace_back(1.0, 0.0);
    double area = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        area += (line[i].first - line[i - 1].first) * (line[i].second + line[i - 1].second) / 2;
    }
    return 1 - area;
}

/// The points of a diagram line for `actual` events over `days` days.
std::vector<std::pair<double, double>> PointsOf(const std::vector<int64_t>& hits,
                                                const std::vector<int64_t>& alarmDays,
                                                int64_t actual, int64_t days) {
    std::vector<std::pair<double, double>> points;
    for (std::size_t t = 0; t < hits.size(); ++t) {
        points.emplace_back(
            days > 0 ? static_cast<double>(alarmDays[t]) / static_cast<double>(days) : 0.0,
            actual > 0 ? 1.0 - static_cast<double>(hits[t]) / static_cast<double>(actual) : 0.0);
    }
    return points;
}

/// Alarm counts of each origin of a set of alarms.
AlarmCounts CountsOf(const std::vector<PeriodScore>& scores) {
    AlarmCounts counts;
    for (const PeriodScore& s : scores) counts.push_back(static_cast<int32_t>(s.forecast));
    return counts;
}

/// The forecasters random draws shift, in each period.
enum Forecaster : std::size_t { kEvents, kMaxima, kRepeatPeriod, kMeanRate };

std::vector<int32_t> DaysOf(const std::vector<ForecastEvent>& events) {
    std::vector<int32_t> days;
    for (const ForecastEvent& e : events) days.push_back(e.day);
    return days;
}

}  // namespace

HindcastResult RunHindcast(const RunInput& input, const HindcastOptions& options,
                           const RunSessionOptions& sessions, int threads,
                           const HindcastControl& control) {
    HindcastResult result;
    result.input = input;
    result.plan = PlanHindcast(input, options);
    const auto& origins = result.plan.origins;
    const int total = static_cast<int>(origins.size());
    result.origins.resize(origins.size());

    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int workers = std::min(threads, total);
    // Each origin is a whole run on one thread, in a session that a worker
    // takes while it runs it: the origins are the parallel work. The
    // sessions share the budget of four sessions for their sine/cosine
    // pairs: a check keeps no more of them than four runs may, whatever the
    // number of cores (2 GiB by default, where a budget each would grow
    // with the cores), and four shares hold the pairs a 1000-row check
    // reuses, so that it computes no more of them than with a budget each.
    // A session with less computes the pairs it cannot keep, to the same
    // bits.
    constexpr int kSharedBudgets = 4;
    RunSessionOptions one = sessions;
    one.threads = 1;
    one.angleMemoryBytes = sessions.angleMemoryBytes *
                           static_cast<std::size_t>(std::min(workers, kSharedBudgets)) /
                           static_cast<std::size_t>(workers);
    // A cancel stops a run at its next unit of work, and one that starts
    // after it at its first.
    one.cancel = control.cancel;
    std::mutex sessionsMutex;
    std::vector<std::unique_ptr<RunSession>> idle;
    for (int w = 0; w < workers; ++w) idle.push_back(std::make_unique<RunSession>(one));
    const auto cancelled = [&] { return control.cancel && control.cancel->load(); };

    // Progress is told by the thread that finished an origin, one at a time.
    std::mutex progressMutex;
    int done = 0;
    const auto tell = [&](bool finished) {
        if (!control.progress) return;
        std::lock_guard lock(progressMutex);
        if (finished) ++done;
        if (cancelled()) return;
        try {
            control.progress(done, total);
        } catch (...) {
        }
    };
    const auto runOrigin = [&](std::size_t i) {
        if (cancelled()) throw RunCancelled();
        // As many sessions as threads: one is always idle here.
        std::unique_ptr<RunSession> session;
        {
            std::lock_guard lock(sessionsMutex);
            session = std::move(idle.back());
            idle.pop_back();
        }
        const struct GiveBack {
            std::mutex& mutex;
            std::vector<std::unique_ptr<RunSession>>& idle;
            std::unique_ptr<RunSession>& session;
            ~GiveBack() {
                std::lock_guard lock(mutex);
                idle.push_back(std::move(session));
            }
        } giveBack{sessionsMutex, idle, session};
        const HindcastOrigin& origin = origins[i];
        try {
            session->Run(origin.Input(input.threshold));
        } catch (const RunCancelled&) {
            throw;
        } catch (const Error&) {
            throw HindcastError(static_cast<int>(i) + 1,
                                static_cast<int64_t>(origin.training.size()),
                                std::current_exception());
        }
        const RunRecord& record = *session->Record();
        OriginResult& o = result.origins[i];
        o.events = record.events;
        o.windowStart = record.windowStart;
        o.windowSynthesis = record.windowSynthesis;
        o.maxima = MaximaOf(o, origin);
        BaselinesOf(origin, o);
    };

    tell(false);
    try {
        std::optional<WorkerPool> pool;
        try {
            pool.emplace(workers);
        } catch (const std::system_error&) {
            throw HindcastError();
        }
        // Origins handed out in order, one at a time; after a failure no
        // further one starts, and the error of the first origin that failed
        // comes back here, whichever thread met it.
        pool->ParallelFor(total, 1, [&](int64_t begin, int64_t end) {
            for (int64_t i = begin; i < end; ++i) {
                runOrigin(static_cast<std::size_t>(i));
                tell(true);
            }
        });
    } catch (...) {
        if (cancelled()) throw RunCancelled();
        throw;
    }
    if (cancelled()) throw RunCancelled();
    ScoreHindcast(result, options.toleranceDays, threads);
    return result;
}

void ScoreHindcast(HindcastResult& result, int32_t toleranceDays, int threads) {
    const auto& origins = result.plan.origins;
    const std::size_t K = origins.size();
    result.toleranceDays = toleranceDays;
    std::vector<ChancePeriod> periods;
    std::vector<PeriodScore> scores;
    std::vector<PeriodScore> repeat;
    std::vector<PeriodScore> meanRate;
    const DiagramAlarms diagram = DiagramAlarmsOf(result);
    for (std::size_t k = 0; k < K; ++k) {
        const HindcastOrigin& origin = origins[k];
        OriginResult& o = result.origins[k];
        const std::vector<ForecastEvent> events = EventsOf(o, origin);
        periods.push_back(PeriodOf(origin));
        periods.back().forecasts = {DaysOf(events), diagram.ordered[k], o.repeatPeriodAlarms,
                                    o.meanRateAlarms};
        o.score =
            ScorePeriod(origin.actual, events, origin.firstDay, origin.lastDay, toleranceDays);
        scores.push_back(o.score);
        repeat.push_back(ScorePeriod(origin.actual, AsEvents(o.repeatPeriodAlarms), origin.firstDay,
                                     origin.lastDay, toleranceDays));
        meanRate.push_back(ScorePeriod(origin.actual, AsEvents(o.meanRateAlarms), origin.firstDay,
                                       origin.lastDay, toleranceDays));
    }
    result.pooled = Pooled(scores);
    const PeriodScore repeatPooled = Pooled(repeat);
    const PeriodScore meanRatePooled = Pooled(meanRate);
    const int64_t actual = result.pooled.actual;
    const int64_t days = result.pooled.days;

    // The sets random alarms are drawn for: the forecast's, the baselines',
    // each origin's alone, and the diagram's thresholds.
    std::vector<AlarmSet> sets{{kEvents, CountsOf(scores)},
                               {kRepeatPeriod, CountsOf(repeat)},
                               {kMeanRate, CountsOf(meanRate)}};
    const std::size_t firstOrigin = sets.size();
    for (std::size_t k = 0; k < K; ++k) {
        AlarmCounts alone(K, 0);
        alone[k] = static_cast<int32_t>(scores[k].forecast);
        sets.push_back({kEvents, std::move(alone)});
    }
    const std::size_t firstThreshold = sets.size();
    for (const AlarmCounts& counts : diagram.counts) sets.push_back({kMaxima, counts});
    WorkerPool pool(threads);
    const ChanceDraws chance = DrawChance(periods, sets, toleranceDays, kChanceDraws, &pool);

    result.expectedHits = chance.MeanHits(0);
    result.probabilityGain = GainOver(static_cast<double>(result.pooled.hits), result.expectedHits);
    result.pValue = chance.PValue(0, result.pooled.hits);
    for (std::size_t k = 0; k < K; ++k) {
        result.origins[k].expectedHits = chance.MeanHits(firstOrigin + k);
    }
    const auto fraction = [days](double alarmDays) {
        return days > 0 ? alarmDays / static_cast<double>(days) : 0.0;
    };
    const auto scored = [&](Baseline kind, const PeriodScore& pooled, std::size_t set) {
        BaselineScore b;
        b.kind = kind;
        b.hits = static_cast<double>(pooled.hits);
        b.alarms = pooled.forecast;
        b.alarmFraction = pooled.alarmFraction();
        b.probabilityGain = GainOver(b.hits, chance.MeanHits(set));
        b.pValue = chance.PValue(set, pooled.hits);
        return b;
    };
    BaselineScore random;
    random.hits = result.expectedHits;
    random.alarms = result.pooled.forecast;
    random.alarmFraction = fraction(chance.MeanAlarmDays(0));
    random.probabilityGain = GainOver(random.hits, result.expectedHits);
    result.baselines = {random, scored(Baseline::RepeatPeriod, repeatPooled, 1),
                        scored(Baseline::MeanRate, meanRatePooled, 2)};

    // The error diagram: the forecast's line, and every draw's for the
    // band of the area skill score and of the miss rate.
    const DiagramLine line = LineOf(periods, diagram, toleranceDays);
    const auto points = PointsOf(line.hits, line.alarmDays, actual, days);
    result.errorDiagram.clear();
    for (std::size_t t = 0; t < points.size(); ++t) {
        result.errorDiagram.push_back({diagram.thresholds[t], points[t].first, points[t].second});
    }
    result.areaSkillScore = AreaSkill(points);
    const std::size_t T = diagram.thresholds.size();
    std::vector<double> skills;
    std::vector<std::vector<double>> missRates(T);
    std::vector<double> meanMiss(T, 0.0);
    std::vector<double> meanFraction(T, 0.0);
    for (int d = 0; d < chance.draws; ++d) {
        std::vector<int64_t> hits(T);
        std::vector<int64_t> alarmDays(T);
        for (std::size_t t = 0; t < T; ++t) {
            hits[t] = chance.hits[firstThreshold + t][static_cast<std::size_t>(d)];
            alarmDays[t] = chance.alarmDays[firstThreshold + t][static_cast<std::size_t>(d)];
        }
        const auto drawn = PointsOf(hits, alarmDays, actual, days);
        skills.push_back(AreaSkill(drawn));
        for (std::size_t t = 0; t < T; ++t) {
            missRates[t].push_back(drawn[t].second);
            meanMiss[t] += drawn[t].second / chance.draws;
            meanFraction[t] += drawn[t].first / chance.draws;
        }
    }
    result.areaSkillBand = {Quantile(skills, 0.05), Quantile(skills, 0.95)};
    result.chanceEdge.clear();
    result.chanceMean.clear();
    if (actual > 0) {
        result.chanceEdge.emplace_back(0.0, 1.0);
        result.chanceMean.emplace_back(0.0, 1.0);
        for (std::size_t t = T; t-- > 0;) {
            result.chanceEdge.emplace_back(meanFraction[t], Quantile(missRates[t], 0.05));
            result.chanceMean.emplace_back(meanFraction[t], meanMiss[t]);
        }
    }
}

bool AsGoodAs(const BaselineScore& baseline, const HindcastResult& result) {
    if (!baseline.probabilityGain) return false;
    return !result.probabilityGain || *baseline.probabilityGain >= *result.probabilityGain;
}

namespace {

/// The shortest decimal strictly between `low` and `high` (low < high),
/// nearest their middle: a threshold a user types and reads.
double ShortestBetween(double low, double high) {
    const double middle = low / 2 + high / 2;
    // The decimal of each length nearest the middle: if any of that length
    // lies between, it does.
    for (int decimals = -6; decimals <= 17; ++decimals) {
        const double scale = std::pow(10.0, std::abs(decimals));
        const double value =
            decimals >= 0 ? std::round(middle * scale) / scale : std::round(middle / scale) * scale;
        if (value > low && value < high) return value;
    }
    return middle;
}

}  // namespace

std::optional<ThresholdChoice> ChooseThreshold(const HindcastResult& result, int32_t toleranceDays,
                                               int threads) {
    const std::size_t K = result.origins.size();
    if (K < 2) return std::nullopt;
    const DiagramAlarms diagram = DiagramAlarmsOf(result);
    if (diagram.thresholds.empty()) return std::nullopt;
    const std::size_t earlier = K / 2;
    std::vector<ChancePeriod> periods;
    for (std::size_t k = 0; k < K; ++k) {
        periods.push_back(PeriodOf(result.plan.origins[k]));
        periods.back().forecasts = {diagram.ordered[k]};
    }
    // Each threshold's alarms on the earlier origins alone, then on the
    // later ones alone.
    std::vector<AlarmSet> sets;
    for (const bool later : {false, true}) {
        for (AlarmCounts counts : diagram.counts) {
            for (std::size_t k = 0; k < K; ++k) {
                if ((k >= earlier) != later) counts[k] = 0;
            }
            sets.push_back({0, std::move(counts)});
        }
    }
    WorkerPool pool(threads);
    const ChanceDraws chance = DrawChance(periods, sets, toleranceDays, kChanceDraws, &pool);

    // The earlier origins' hits at each threshold, beyond chance.
    const std::size_t T = diagram.thresholds.size();
    std::size_t best = 0;
    double bestBeyond = -1e300;
    for (std::size_t t = 0; t < T; ++t) {
        int64_t hits = 0;
        for (std::size_t k = 0; k < earlier; ++k) {
            std::vector<ForecastEvent> alarms;
            for (const ForecastEvent& m : result.origins[k].maxima) {
                if (m.total >= diagram.thresholds[t]) alarms.push_back(m);
            }
            const HindcastOrigin& o = result.plan.origins[k];
            hits += ScorePeriod(o.actual, alarms, o.firstDay, o.lastDay, toleranceDays).hits;
        }
        const double beyond = static_cast<double>(hits) - chance.MeanHits(t);
        // The higher threshold of two as good: fewer alarms.
        if (beyond >= bestBeyond) {
            bestBeyond = beyond;
            best = t;
        }
    }
    ThresholdChoice choice;
    choice.maximum = diagram.thresholds[best];
    // Below it, above the next lower maximum of any origin.
    double lower = -std::numeric_limits<double>::infinity();
    for (const OriginResult& o : result.origins) {
        for (const ForecastEvent& m : o.maxima) {
            if (m.total < choice.maximum) lower = std::max(lower, m.total);
        }
    }
    if (!std::isfinite(lower)) lower = choice.maximum - std::max(1.0, std::abs(choice.maximum));
    choice.threshold = ShortestBetween(lower, choice.maximum);
    choice.earlierOrigins = static_cast<int>(earlier);
    choice.laterOrigins = static_cast<int>(K - earlier);
    std::vector<PeriodScore> later;
    for (std::size_t k = earlier; k < K; ++k) {
        std::vector<ForecastEvent> alarms;
        for (const ForecastEvent& m : result.origins[k].maxima) {
            if (m.total >= choice.maximum) alarms.push_back(m);
        }
        const HindcastOrigin& o = result.plan.origins[k];
        later.push_back(ScorePeriod(o.actual, alarms, o.firstDay, o.lastDay, toleranceDays));
    }
    choice.later = Pooled(later);
    choice.laterExpectedHits = chance.MeanHits(T + best);
    choice.laterGain = GainOver(static_cast<double>(choice.later.hits), choice.laterExpectedHits);
    choice.laterPValue = chance.PValue(T + best, choice.later.hits);
    return choice;
}

}  // namespace torv

namespace torv {

namespace {

std::string Described(int origin, int64_t trainingRows, const std::exception_ptr& cause) {
    if (origin == 0) return "Check on the history not started: no thread could be created";
    std::string why;
    if (cause) {
        try {
            std::rethrow_exception(cause);
        } catch (const Error& e) {
            why = e.message();
        } catch (...) {
        }
    }
    return "Check on the history stopped: the run of origin " + std::to_string(origin) + " (" +
           std::to_string(trainingRows) + " rows) failed: " + why;
}

}  // namespace

HindcastError::HindcastError() : Error(Described(0, 0, nullptr)) {}

HindcastError::HindcastError(int origin, int64_t trainingRows, std::exception_ptr cause)
    : Error(Described(origin, trainingRows, cause)),
      origin_(origin),
      trainingRows_(trainingRows),
      cause_(std::move(cause)) {}

}  // namespace torv
