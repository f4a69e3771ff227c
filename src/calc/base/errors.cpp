/*
 * Turns a capacity refusal's kind and numbers into the short English text that CapacityError
 * passes to its Error base, and keeps the numbers themselves for readers of kind(), count(),
 * days() and limit().
 */
#include "calc/base/errors.h"

namespace torv {
namespace {

std::string Described(CapacityKind kind, int64_t count, int64_t days, int64_t limit) {
    const auto n = [](int64_t v) { return std::to_string(v); };
    // Each kind reads only the numbers it names: DateOutOfRange, NotFinite, NoCuts and
    // CutsNearTheEnd use none, TooManyInputRows count and limit, NoScoredRows days and count.
    switch (kind) {
        case CapacityKind::NoInputRows:
            return "No input rows: count " + n(count);
        case CapacityKind::TooManyInputRows:
            return "Too many input rows: " + n(count) + " of at most " + n(limit);
        case CapacityKind::WindowTooLong:
            return "Forecast window too long: " + n(days) + " days of at most " + n(limit);
        case CapacityKind::DateOutOfRange:
            return "Date-time value outside years 1 to 9999";
        case CapacityKind::NotFinite:
            return "Value or threshold not finite";
        case CapacityKind::NoOrigins:
            return "No origins asked: " + n(count);
        case CapacityKind::NegativeTolerance:
            return "Negative tolerance: " + n(days) + " days";
        case CapacityKind::PeriodTooShort:
            return "Check period shorter than two days: " + n(days);
        case CapacityKind::NoCuts:
            return "No cut between different date-times in the history's second half";
        case CapacityKind::CutsNearTheEnd:
            return "Every cut within two days of the last row";
        case CapacityKind::NoScoredRows:
            return "No row in the " + n(days) + "-day period of any of " + n(count) + " cuts";
    }
    // Reached only for a value outside the listed kinds, such as one cast from an integer.
    return "Capacity exceeded";
}

}  // namespace

CapacityError::CapacityError(CapacityKind kind, int64_t count, int64_t days, int64_t limit)
    : Error(Described(kind, count, days, limit)),
      kind_(kind),
      count_(count),
      days_(days),
      limit_(limit) {}

}  // namespace torv
