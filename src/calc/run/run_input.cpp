/*
 * Converts date-time values to day indices and refuses input a run cannot take. Both index
 * functions subtract kDayEpoch in extended precision and truncate toward zero. The checks throw
 * CapacityError with a kind that names the kind of value refused.
 */
#include "calc/run/run_input.h"

#include <cmath>

#include "calc/base/errors.h"
#include "calc/base/float_store.h"
#include "calc/base/run_limits.h"

namespace torv {

namespace {

/// The date-time values of 1 January of year 1 and of the last instant of
/// 31 December 9999, the range every date text converts into.
constexpr double kFirstDateTime = -693593.0;
constexpr double kEndDateTime = 2958466.0;

bool IsDateTime(double value) {
    // Both bounds are exclusive, and NaN or infinities fail the isfinite test first.
    return std::isfinite(value) && value > kFirstDateTime - 1.0 && value < kEndDateTime;
}

}  // namespace

// Rounds the difference to double before truncating. Rounding can carry a value just below a whole
// day up to it, so this index can exceed EndDayIndex's for the same input.
int32_t RowDayIndex(double dateTime) {
    return static_cast<int32_t>(std::trunc(
        StoreDouble(static_cast<long double>(dateTime) - static_cast<long double>(kDayEpoch))));
}

int32_t EndDayIndex(double endDate) {
    return static_cast<int32_t>(
        std::trunc(static_cast<long double>(endDate) - static_cast<long double>(kDayEpoch)));
}

void CheckInputRowCount(int64_t count) {
    if (count < 1) throw CapacityError(CapacityKind::NoInputRows, count);
    if (count > kInputCapacity) {
        throw CapacityError(CapacityKind::TooManyInputRows, count, 0, kInputCapacity);
    }
}

// The end date is checked first, then the threshold, then each row's date-time and value in table
// order. The first failure decides the error.
void CheckInputValues(const RunInput& input) {
    if (!IsDateTime(input.endDate)) throw CapacityError(CapacityKind::DateOutOfRange);
    if (!std::isfinite(input.threshold)) throw CapacityError(CapacityKind::NotFinite);
    for (const InputRow& row : input.rows) {
        if (!IsDateTime(row.dateTime)) throw CapacityError(CapacityKind::DateOutOfRange);
        if (!std::isfinite(row.value)) throw CapacityError(CapacityKind::NotFinite);
    }
}

}  // namespace torv
