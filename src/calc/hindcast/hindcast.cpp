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

}  // namespace

RunInput HindcastOrigin::Input(double threshold) const {
    return {training, static_cast<double>(endDay) + kDayEpoch, threshold};
}

HindcastPlan PlanHindcast(const RunInput& input, const HindcastOptions& options) {
    const auto& rows = input.rows;
    if (options.origins < 1) throw CapacityError("Нужна хотя бы одна точка проверки");
    if (options.toleranceDays < 0) throw CapacityError("Допуск не может быть отрицательным");
    CheckInputRowCount(static_cast<int64_t>(rows.size()));
    HindcastPlan plan;
    plan.periodDays =
        options.periodDays.value_or(EndDayIndex(input.endDate) - RowDayIndex(rows.back().dateTime));
    if (plan.periodDays < 2) {
        throw CapacityError(
            "Период проверки короче двух дней: прогноз в нем не найдет ни одного события. Задайте "
            "период или дату окончания прогноза позже последней строки");
    }
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return rows[a].dateTime < rows[b].dateTime;
    });
    const int32_t lastDay = RowDayIndex(rows[order.back()].dateTime);

    // Cuts between rows of different date-times, in the history's second
    // half, so that every run trains on at least half of it.
    const std::size_t fewest = std::max(kFewestTrainingRows, rows.size() / 2);
    std::vector<std::size_t> cuts;
    for (std::size_t i = fewest; i < order.size(); ++i) {
        if (rows[order[i]].dateTime > rows[order[i - 1]].dateTime) cuts.push_back(i);
    }
    std::vector<std::size_t> chosen;
    const auto wanted = static_cast<std::size_t>(options.origins);
    if (cuts.size() <= wanted) {
        chosen = cuts;
    } else if (wanted == 1) {
        chosen = {cuts.front()};
    } else {
        for (std::size_t k = 0; k < wanted; ++k) {
            chosen.push_back(cuts[k * (cuts.size() - 1) / (wanted - 1)]);
        }
    }
    int skipped = 0;
    for (const std::size_t cut : chosen) {
        HindcastOrigin origin;
        origin.cutDate = rows[order[cut]].dateTime;
        for (const InputRow& row : rows) {
            if (row.dateTime < origin.cutDate) origin.training.push_back(row);
        }
        origin.startDay = RowDayIndex(origin.training.back().dateTime);
        origin.endDay = std::min(origin.startDay + plan.periodDays, lastDay);
        for (const InputRow& row : rows) {
            const int32_t day = RowDayIndex(row.dateTime);
            if (row.dateTime >= origin.cutDate && day >= origin.startDay && day <= origin.endDay) {
                origin.actual.push_back({day, row.value});
            }
        }
        // A period of fewer than three days has no inner day to forecast.
        if (origin.actual.empty() || origin.endDay - origin.startDay < 2) {
            ++skipped;
            continue;
        }
        plan.origins.push_back(std::move(origin));
    }
    const auto placed = static_cast<int64_t>(plan.origins.size());
    std::string why;
    if (cuts.size() < wanted) {
        why = "во второй половине истории, где они ставятся, подходящих дат только " +
              std::to_string(cuts.size());
    }
    if (skipped > 0) {
        if (!why.empty()) why += ", и ";
        why += "у " + CountOf(skipped, {"точки", "точек", "точек"}) + " в периоде проверки (" +
               CountOf(plan.periodDays, nouns::kDay) + ") нет ни одного события истории";
    }
    if (placed == 0) {
        throw CapacityError("Проверка на истории невозможна: " +
                            (why.empty() ? std::string("в истории слишком мало строк") : why));
    }
    if (placed < options.origins) {
        plan.shortfall = "Поставлено " + CountOf(placed, kOrigin) + " проверки из " +
                         std::to_string(options.origins) + ": " + why;
    }
    return plan;
}

namespace {

/// The strict local maxima of the synthesis' inner days, as event
/// detection finds them, whatever the threshold.
std::vector<ForecastEvent> MaximaOf(const RunRecord& record) {
    std::vector<ForecastEvent> maxima;
    const auto& s = record.windowSynthesis;
    for (std::size_t at = 1; at + 1 < s.size(); ++at) {
        if (s[at] > s[at - 1] && s[at] > s[at + 1]) {
            maxima.push_back({record.windowStart + static_cast<int32_t>(at), s[at]});
        }
    }
    return maxima;
}

std::vector<ForecastEvent> EventsOf(const RunRecord& record) {
    std::vector<ForecastEvent> events;
    for (const RecordedEvent& e : record.events) events.push_back({e.day, e.total});
    return events;
}

/// The error diagram from the maxima of every origin.
void ErrorDiagram(HindcastResult& result, int32_t tolerance) {
    std::vector<double> thresholds;
    for (const OriginResult& o : result.origins) {
        for (const ForecastEvent& m : o.maxima) thresholds.push_back(m.total);
    }
    std::sort(thresholds.begin(), thresholds.end());
    thresholds.erase(std::unique(thresholds.begin(), thresholds.end()), thresholds.end());
    for (const double threshold : thresholds) {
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
    // The area under the points joined from (0, 1) to (1, 0).
    std::vector<std::pair<double, double>> line{{0.0, 1.0}};
    for (const DiagramPoint& p : result.errorDiagram)
        line.emplace_back(p.alarmFraction, p.missRate);
    line.emplace_back(1.0, 0.0);
    std::stable_sort(line.begin(), line.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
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
    std::atomic<bool> stop{false};
    std::mutex failureMutex;
    std::exception_ptr failure;
    int failedOrigin = total;
    const auto work = [&](RunSession& session) {
        for (int i; !stop && (i = next++) < total;) {
            try {
                session.Run(origins[static_cast<std::size_t>(i)].Input(input.threshold));
                result.origins[static_cast<std::size_t>(i)].record = session.Record();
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
    };
    std::vector<std::thread> pool;
    for (int w = 1; w < workers; ++w)
        pool.emplace_back(work, std::ref(*workSessions[static_cast<std::size_t>(w)]));
    // The calling thread runs origins too, and between them tells the
    // progress and passes a cancel on.
    std::thread watcher([&] {
        int told = -1;
        while (done < total && !stop) {
            if (control.cancel && control.cancel->load()) {
                stop = true;
                for (auto& s : workSessions) s->RequestCancel();
                break;
            }
            if (control.progress && done != told) control.progress(told = done, total);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    work(*workSessions.front());
    for (auto& t : pool) t.join();
    stop = true;
    watcher.join();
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
    if (control.progress) control.progress(total, total);
    for (OriginResult& o : result.origins) o.maxima = MaximaOf(*o.record);
    ScoreHindcast(result, options.toleranceDays);
    return result;
}

void ScoreHindcast(HindcastResult& result, int32_t toleranceDays) {
    const auto& origins = result.plan.origins;
    std::vector<PeriodScore> scores;
    for (std::size_t i = 0; i < origins.size(); ++i) {
        OriginResult& o = result.origins[i];
        o.score = ScorePeriod(origins[i].actual, EventsOf(*o.record), origins[i].startDay,
                              origins[i].endDay, toleranceDays);
        scores.push_back(o.score);
    }
    result.pooled = Pooled(scores);
    result.pValue =
        BinomialUpperTail(result.pooled.actual, result.pooled.hits, result.pooled.alarmFraction());
    result.errorDiagram.clear();
    ErrorDiagram(result, toleranceDays);
}

}  // namespace torv
