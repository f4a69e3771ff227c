/*
 * Copies a run's input into the work store in a fixed order. The values are checked first. The end
 * date, threshold and end day are stored before the row count is checked, so a count refusal
 * leaves those three set. Rows go into 1-based slots.
 */
#include "calc/run/load_input.h"

#include <cmath>
#include <cstdint>

#include "calc/base/errors.h"
#include "calc/base/float_store.h"
#include "calc/base/run_limits.h"

namespace torv {

void LoadRunInput(WorkStore& store, const RunInput& input) {
    CheckInputValues(input);
    store.EndDate() = input.endDate;
    store.Threshold = input.threshold;
    store.EndDay = EndDayIndex(store.EndDate());

    CheckInputRowCount(static_cast<int64_t>(input.rows.size()));
    const auto n = static_cast<int32_t>(input.rows.size());
    store.InputCount = n;
    for (int32_t r = 1; r <= n; ++r) {
        const InputRow& row = input.rows[static_cast<std::size_t>(r - 1)];
        store.Value[r] = row.value;
        store.DayOffset[r] = StoreDouble(static_cast<long double>(row.dateTime) -
                                         static_cast<long double>(kDayEpoch));
        store.DayIndex[r] = RowDayIndex(row.dateTime);
    }

    // DayIndex[n] belongs to the last row in table order, not the latest day. The window runs
    // inclusively to EndDay: end day 100 and last day 90 give 11 days.
    const long long windowDays = static_cast<long long>(store.EndDay) - store.DayIndex[n] + 1;
    if (windowDays > kWindowCapacity) {
        throw CapacityError(CapacityKind::WindowTooLong, 0, windowDays, kWindowCapacity);
    }
}

}  // namespace torv
