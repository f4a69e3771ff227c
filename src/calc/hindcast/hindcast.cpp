#include "calc/hindcast/hindcast.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>
#include <numeric>
#include <thread>

#include "calc/base/errors.h"
#include "calc/base/run_limits.h"
#include "calc/text/russian_plural.h"

namespace torv {
namespace {

/// The fewest training rows an origin leaves a run.
constexpr std::size_t kFewestTrainingRows = 5;

constexpr RussianNoun kOrigin{"точка", "точки", "точек"};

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
    if (options.origins < 1) throw CapacityError("Нужна хотя бы одна точка проверки");
    if (options.toleranceDays < 0) throw CapacityError("Допуск не может быть отрицательным");
    CheckInputRowCount(static_cast<int64_t>(rows.size()));
    CheckInputValues(input);
    HindcastPlan plan;
    const int64_t period =
        options.periodDays.value_or(EndDayIndex(input.endDate) - RowDayIndex(rows.back().dateTime));
    if (period < 2) {
        throw CapacityError(
            "Период проверки короче двух дней: прогноз в нем не найдет ни одного события. Задайте "
            "период или дату окончания прогноза позже последней строки");
    }
    plan.periodDays = static_cast<int32_t>(std::min<int64_t>(period, kWindowCapacity - 1));

    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return rows[a].dateTime < rows[b].dateTime;
    });
    const int32_t lastDay = RowDayIndex(rows[order.back()].dateTime);

    // The cuts that can hold an origin: between rows of different
    // date-times in the history's second half, so that every run trains on
    // at least half of it; a period of three days or more (an event is an
    // inner day of the window); a held-out row in it. The last training row
    // in table order starts the period; the first held-out row by date is
    // the earliest that could fall in it.
    const std::size_t fewest = std::max(kFewestTrainingRows, rows.size() / 2);
    std::vector<std::size_t> lastInTable(rows.size() + 1, 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        lastInTable[i + 1] = std::max(lastInTable[i], order[i]);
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
        } else if (RowDayIndex(rows[order[i]].dateTime) <= end) {
            usable.push_back(i);
        }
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
        for (const InputRow& row : rows) {
            const int32_t day = RowDayIndex(row.dateTime);
            if (row.dateTime >= origin.cutDate && day >= origin.startDay && day <= origin.endDay) {
                origin.actual.push_back({day, row.value});
            }
        }
        plan.origins.push_back(std::move(origin));
    }

    const auto placed = static_cast<int64_t>(plan.origins.size());
    if (placed == 0) {
        std::string why;
        if (cuts == 0) {
            why =
                "во второй половине истории нет двух строк с разной датой или временем, "
                "между которыми встала бы точка проверки";
        } else if (tooShort == cuts) {
            why = "от каждой возможной точки до последней строки меньше трех дней";
        } else {
            why = "ни у одной из " +
                  CountOf(cuts, {"возможной точки", "возможных точек", "возможных точек"}) +
                  " в периоде проверки (" + CountOf(plan.periodDays, nouns::kDay) +
                  ") нет ни одного события истории";
        }
        throw CapacityError("Проверка на истории невозможна: " + why);
    }
    if (placed < options.origins) {
        static constexpr RussianNoun kPlaced{"Поставлена", "Поставлены", "Поставлено"};
        static constexpr RussianNoun kPlaces{"подходящее место", "подходящих места",
                                             "подходящих мест"};
        plan.shortfall = std::string(RussianPlural(placed, kPlaced)) + " " +
                         CountOf(placed, kOrigin) + " проверки из " +
                         std::to_string(options.origins) + ": в истории только " +
                         CountOf(placed, kPlaces) +
                         " для них (во второй половине истории, с событиями в периоде проверки)";
    }
    return plan;
}

namespace {

/// The strict local maxima of the synthesis' inner days, as event
/// detection finds them, whatever the threshold.
std::vector<ForecastEvent> MaximaOf(const OriginResult& run) {
    std::vector<ForecastEvent> maxima;
    const auto& s = run.windowSynthesis;
    for (std::size_t at = 1; at + 1 < s.size(); ++at) {
        if (s[at] > s[at - 1] && s[at] > s[at + 1]) {
            maxima.push_back({run.windowStart + static_cast<int32_t>(at), s[at]});
        }
    }
    return maxima;
}

std::vector<ForecastEvent> EventsOf(const OriginResult& run) {
    std::vector<ForecastEvent> events;
    for (const RecordedEvent& e : run.events) events.push_back({e.day, e.total});
    return events;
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

void ErrorDiagram(HindcastResult& result, int32_t tolerance) {
    for (const double threshold : DiagramThresholds(result)) {
        std::vector<PeriodScore> scores;
        for (std::size_t i = 0; i < result.origins.size(); ++i) {
            const HindcastOrigin& origin = result.plan.origins[i];
            std::vector<ForecastEvent> alarms;
            for (const ForecastEvent& m : result.origins[i].maxima) {
                if (m.total >= threshold) alarms.push_back(m);
            }
            scores.push_back(
                ScorePeriod(origin.actual, alarms, origin.startDay, origin.endDay, tolerance));
        }
        const PeriodScore pooled = Pooled(scores);
        result.errorDiagram.push_back(
            {threshold, pooled.alarmFraction(),
             pooled.actual > 0 ? static_cast<double>(pooled.misses) / pooled.actual : 0.0});
    }
    // Joined from the highest threshold (the fewest alarms) to the lowest,
    // between (0, 1) and (1, 0).
    std::vector<std::pair<double, double>> line{{0.0, 1.0}};
    for (auto p = result.errorDiagram.rbegin(); p != result.errorDiagram.rend(); ++p) {
        line.emplace_back(p->alarmFraction, p->missRate);
    }
    line.emplace_back(1.0, 0.0);
    double area = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        area += (line[i].first - line[i - 1].first) * (line[i].second + line[i - 1].second) / 2;
    }
    result.areaSkillScore = 1 - area;
}

}  // namespace

HindcastResult RunHindcast(const RunInput& input, const HindcastOptions& options,
                           const RunSessionOptions& sessions, int threads,
                           const HindcastControl& control) {
    HindcastResult result;
    result.plan = PlanHindcast(input, options);
    const auto& origins = result.plan.origins;
    const int total = static_cast<int>(origins.size());
    result.origins.resize(origins.size());

    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int workers = std::min(threads, total);
    // Each worker runs whole origins one after another in a session of its
    // own, on one thread: the origins are the parallel work.
    RunSessionOptions one = sessions;
    one.threads = 1;
    std::vector<std::unique_ptr<RunSession>> workSessions;
    for (int w = 0; w < workers; ++w) workSessions.push_back(std::make_unique<RunSession>(one));
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> working{workers};
    std::atomic<bool> stop{false};
    std::mutex failureMutex;
    std::exception_ptr failure;
    int failedOrigin = total;
    const auto work = [&](RunSession& session) {
        for (int i; !stop && (i = next++) < total;) {
            try {
                session.Run(origins[static_cast<std::size_t>(i)].Input(input.threshold));
                const RunRecord& record = *session.Record();
                OriginResult& o = result.origins[static_cast<std::size_t>(i)];
                o.events = record.events;
                o.windowStart = record.windowStart;
                o.windowSynthesis = record.windowSynthesis;
            } catch (...) {
                std::lock_guard lock(failureMutex);
                // The first origin's failure, whichever thread met it first.
                if (i < failedOrigin) {
                    failedOrigin = i;
                    failure = std::current_exception();
                }
                stop = true;
            }
            ++done;
        }
        --working;
    };
    {
        std::vector<std::jthread> pool;
        try {
            for (int w = 0; w < workers; ++w) {
                pool.emplace_back(work, std::ref(*workSessions[static_cast<std::size_t>(w)]));
            }
        } catch (...) {
            stop = true;
            working -= workers - static_cast<int>(pool.size());
            if (pool.empty()) throw;
        }
        // This thread tells the progress and passes a cancel on, again and
        // again: a run that starts after a cancel would forget it.
        int told = -1;
        while (working > 0) {
            const bool cancelled = control.cancel && control.cancel->load();
            if (cancelled) {
                stop = true;
                for (auto& s : workSessions) s->RequestCancel();
            }
            if (control.progress && done != told && !cancelled) {
                try {
                    control.progress(told = done, total);
                } catch (...) {
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }  // the workers are joined here
    if (control.cancel && control.cancel->load()) throw RunCancelled();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const RunCancelled&) {
            throw;
        } catch (const Error& e) {
            const auto& origin = origins[static_cast<std::size_t>(failedOrigin)];
            throw Error("Проверка на истории остановлена: расчет точки " +
                        std::to_string(failedOrigin + 1) + " (" +
                        CountOf(static_cast<int64_t>(origin.training.size()), nouns::kRow) +
                        " истории) не удался: " + e.message());
        }
    }
    if (stop) throw Error("Проверка на истории не запустилась: не удалось создать поток расчета");
    if (control.progress) {
        try {
            control.progress(total, total);
        } catch (...) {
        }
    }
    for (OriginResult& o : result.origins) o.maxima = MaximaOf(o);
    ScoreHindcast(result, options.toleranceDays);
    return result;
}

void ScoreHindcast(HindcastResult& result, int32_t toleranceDays) {
    const auto& origins = result.plan.origins;
    std::vector<PeriodScore> scores;
    for (std::size_t i = 0; i < origins.size(); ++i) {
        OriginResult& o = result.origins[i];
        o.score = ScorePeriod(origins[i].actual, EventsOf(o), origins[i].startDay,
                              origins[i].endDay, toleranceDays);
        scores.push_back(o.score);
    }
    result.pooled = Pooled(scores);
    result.pValue =
        BinomialUpperTail(result.pooled.actual, result.pooled.hits, result.pooled.alarmFraction());
    result.errorDiagram.clear();
    ErrorDiagram(result, toleranceDays);
    result.chanceEdge.clear();
    const int64_t actual = result.pooled.actual;
    for (int i = 0; i <= 100 && actual > 0; ++i) {
        const double fraction = i / 100.0;
        const int64_t hits = std::min(actual, HitsBeyondChance(actual, fraction));
        result.chanceEdge.emplace_back(
            fraction, 1.0 - static_cast<double>(hits) / static_cast<double>(actual));
    }
}

}  // namespace torv
