/*
 * Runs one calculation on the cell tables. It reads the texts and input rows into the work store
 * with capacity checks, runs LevelCascade (through the runner when one is given), then writes one
 * result row per event. Previous results are emptied first, using the EventCount the last run
 * left, so a run that fails while parsing still clears the old rows. ConfirmInputCount and
 * WriteTableHeaders prepare the tables before a run.
 */
#include "calc/phases/run_driver.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/phases/float_store.h"
#include "calc/run/capacity_messages.h"
#include "calc/run/errors.h"
#include "calc/text/text_conversions.h"

namespace torv {

namespace {

// Truncates toward zero: -1.5 gives -1, not -2.
int32_t TruncateToDay(long double value) {
    return static_cast<int32_t>(std::trunc(value));
}

/// The result table grows by one row for every row after the first that a
/// run empties or writes; it never shrinks.
void GrowResultRows(CellTable& result, int32_t row) {
    // Row 1 never grows the table, and the count stops at the Int32 maximum.
    if (row > 1 && result.RowCount() < std::numeric_limits<int32_t>::max()) {
        result.SetRowCount(result.RowCount() + 1);
    }
}

void EmptyPreviousResults(const WorkStore& store, CellTable& result) {
    // EventCount here is still the previous run's, since nothing of this run has been parsed yet.
    for (int32_t r = 1; r <= store.EventCount; ++r) {
        GrowResultRows(result, r);
        for (int col = 0; col < 3; ++col) result.SetCell(col, r, std::string());
    }
}

}  // namespace

void ReadRunInputs(WorkStore& store, const RunTexts& texts, RunTables tables,
                   const TextContext& text, RunObserver* observer) {
    EmptyPreviousResults(store, tables.result);

    store.EndDate() = ParseDateText(texts.endDate, text.settings, text.today);
    store.Threshold = StoreDouble(ParseNumberText(texts.threshold, text.settings));
    store.EndDay = TruncateToDay(static_cast<long double>(store.EndDate()) -
                                 static_cast<long double>(kDayEpoch));

    const int32_t n = store.InputCount;
    // Checked after the end date and threshold are stored, so those stay written when the count is
    // rejected.
    if (n < 1) throw CapacityError(NoInputRowsMessage(n));
    if (n > kInputCapacity) throw CapacityError(TooManyInputRowsMessage(n));

    // Rows are converted in order: a failing row leaves the rows before it stored and encoded.
    for (int32_t r = 1; r <= n; ++r) {
        const double d = ParseDateText(tables.input.Cell(0, r), text.settings, text.today);
        store.Value[r] = StoreDouble(ParseNumberText(tables.input.Cell(1, r), text.settings));
        store.DayOffset[r] =
            StoreDouble(static_cast<long double>(d) - static_cast<long double>(kDayEpoch));
        tables.encoded.SetCell(0, r, NumberToText(d, text.settings));
        // Taken from the stored double offset, not from d directly.
        store.DayIndex[r] = TruncateToDay(store.DayOffset[r]);
        if (observer) observer->RowRead(r, d, store);
    }

    // Inclusive span from the last row's day to EndDay: EndDay 100 and DayIndex[n] 90 give 11
    // days. It is computed in long long so the difference cannot overflow.
    const long long windowDays = static_cast<long long>(store.EndDay) - store.DayIndex[n] + 1;
    if (windowDays > kWindowCapacity) throw CapacityError(WindowTooLongMessage(windowDays));
}

void WriteRunResults(const WorkStore& store, CellTable& result, const RegionalSettings& settings) {
    // The third column shows level 20's value at each event.
    const double* level20 = store.LevelForecast.Row(kLevelCount);
    for (int32_t r = 1; r <= store.EventCount; ++r) {
        GrowResultRows(result, r);
        result.SetCell(0, r, DateTimeToText(store.EventDay[r] + kDayEpoch, settings));
        result.SetCell(1, r, NumberToText(store.EventTotal[r], settings));
        result.SetCell(2, r, NumberToText(level20[r], settings));
    }
}

void PerformRun(WorkStore& store, const RunTexts& texts, RunTables tables, const TextContext& text,
                const RunContext& context, const RunSession::PhaseRunner& runner,
                RunObserver* observer) {
    ReadRunInputs(store, texts, tables, text, observer);
    const std::function<void()> phases = [&] { LevelCascade(store, context, observer); };
    if (runner) {
        runner(phases);
    } else {
        phases();
    }
    // Reached only when the cascade returns normally; a throw leaves the result rows emptied.
    WriteRunResults(store, tables.result, text.settings);
}

void ConfirmInputCount(WorkStore& store, std::string_view countText, CellTable& input) {
    const int32_t n = ParseIntegerText(countText);
    store.InputCount = n;
    // n + 1 in two's complement: 2147483647 wraps to the smallest Int32.
    const auto rows = static_cast<int32_t>(static_cast<uint32_t>(n) + 1u);
    input.SetRowCount(rows);
}

void WriteTableHeaders(CellTable& input, CellTable& encoded, CellTable& result) {
    input.SetCell(0, 0, "Введите  даты событий");
    input.SetCell(1, 0, "Введите  значения событий");
    encoded.SetCell(0, 0, "Закодированная дата");
    result.SetCell(0, 0, "Прогноз даты");
    result.SetCell(1, 0, "Прогноз величины события");
    result.SetCell(2, 0, "Остаток от разложения в Торв ряд (около 0 - событие прошло проверку)");
}

}  // namespace torv
