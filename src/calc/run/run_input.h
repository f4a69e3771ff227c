#pragma once

#include <cstdint>
#include <vector>

namespace torv {

/// One input row: its date-time value (days since 30 December 1899, the
/// fraction its time of day) and its value.
struct InputRow {
    double dateTime = 0;
    double value = 0;
    bool operator==(const InputRow&) const = default;
};

/// Everything a run reads: the input rows in table order, the forecast end
/// date-time and the noise threshold. Whoever holds the values (a typed
/// window, an imported file, a test) gives them as they are; a run converts
/// no text.
struct RunInput {
    std::vector<InputRow> rows;
    double endDate = 0;
    double threshold = 0;
    bool operator==(const RunInput&) const = default;
};

/// The day index a run gives a row's date-time: whole days from the
/// epoch of day 0, the difference rounded to double first as a run stores it.
int32_t RowDayIndex(double dateTime);
/// The day index a run gives its end date.
int32_t EndDayIndex(double endDate);

/// Refuses a number of input rows that no run reads: below 1, or more than
/// the calculation holds. Throws CapacityError (NoInputRows or
/// TooManyInputRows, with the count).
void CheckInputRowCount(int64_t count);

/// Refuses values that no text converts to and the calculation does not
/// take: a date-time outside years 1 to 9999, or a value or threshold that
/// is not finite. Throws CapacityError. (Runs from texts never meet them.)
void CheckInputValues(const RunInput& input);

}  // namespace torv
