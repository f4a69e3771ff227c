/*
 * Builds the same-day warning: counts input rows per whole-day index, then names, in ascending day
 * order, the first five days holding two or more rows with their counts, and adds how many more
 * such days remain.
 */
#include "form/same_day.h"

#include <cmath>
#include <map>

#include "calc/base/run_limits.h"
#include "text/russian_plural.h"
#include "text/text_conversions.h"

namespace torv {

namespace {

constexpr std::size_t kNamedDays = 5;

}  // namespace

std::optional<std::string> SameDayWarning(const RunInput& input, const RegionalSettings& settings) {
    // Days as the calculation counts them: the date-time less day 0,
    // truncated toward zero.
    std::map<int64_t, int64_t> rowsOfDay;
    for (const InputRow& row : input.rows) {
        // std::trunc rounds toward zero, so offsets of -0.5 and 0.5 both land on day 0.
        ++rowsOfDay[static_cast<int64_t>(std::trunc(row.dateTime - kDayEpoch))];
    }
    std::string named;
    std::size_t shared = 0;
    for (const auto& [day, rows] : rowsOfDay) {
        if (rows < 2) continue;
        // shared counts every day with two or more rows, but only the first kNamedDays are named;
        // with 7 such days, 5 are named and the tail adds 2 more days.
        if (++shared <= kNamedDays) {
            if (!named.empty()) named += ", ";
            named += DateTimeToText(static_cast<double>(day) + kDayEpoch, settings) + " (" +
                     CountOf(rows, nouns::kEvent) + ")";
        }
    }
    // When every day holds a single row, there is no warning.
    if (shared == 0) return std::nullopt;
    std::string message = "Несколько событий приходятся на один день: " + named;
    if (shared > kNamedDays)
        message += " и еще " + CountOf(static_cast<int64_t>(shared - kNamedDays), nouns::kDay);
    message +=
        ". Расчет считает их отдельными наблюдениями одного дня, и прогноз может разойтись до "
        "огромных величин; лучше объединить события одного дня (сумма или наибольшее значение)";
    return message;
}

}  // namespace torv
