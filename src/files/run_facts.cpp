/*
 * Formats a run's parameters in the user's settings, as the lines that reports, calendars and
 * workbooks show.
 */
#include "files/run_facts.h"

#include <chrono>
#include <ctime>

#include "calc/base/run_limits.h"
#include "platform/system_settings.h"
#include "text/calendar.h"
#include "text/russian_plural.h"
#include "text/text_conversions.h"

namespace torv::files {

namespace {

/// A time of the system clock as a date-time value of the local time zone.
double LocalDateTime(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    const std::tm local = platform::LocalTimeOf(t);
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to a civil date.
    const int64_t days = DayNumberFromDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
    // The time of day is the fraction of 86400 seconds, so 18:00:00 adds 0.75.
    return static_cast<double>(days) +
           (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) / 86400.0;
}

}  // namespace

std::vector<RunParameter> RunParameters(const RunRecord& record, const RegionalSettings& settings,
                                        const RunFacts& facts) {
    std::vector<RunParameter> lines;
    std::string rows = CountOf(static_cast<int64_t>(record.rows.size()), nouns::kRow);
    // With no rows, first is null and the line gives only the count.
    if (const auto [first, last] = record.FirstAndLastRows(); first) {
        rows += ", с " + DateTimeToText(first->dateTime, settings) + " по " +
                DateTimeToText(last->dateTime, settings);
    }
    lines.push_back({"Вводные данные", rows});
    lines.push_back({"Дата окончания прогноза", DateTimeToText(record.endDate, settings)});
    lines.push_back({"Порог защиты от помех", NumberToText(record.threshold, settings)});
    // The count is written with std::to_string, without the user's number format.
    lines.push_back({"Событий в прогнозе", std::to_string(record.events.size())});
    lines.push_back({"Источник", facts.source.empty() ? "введено в окне" : facts.source});
    // An unset completion time leaves the line out.
    if (record.completedAt != std::chrono::system_clock::time_point{}) {
        lines.push_back(
            {"Расчет выполнен", DateTimeToText(LocalDateTime(record.completedAt), settings)});
    }
    lines.push_back({"Программа", "torv " + facts.version});
    return lines;
}

}  // namespace torv::files
