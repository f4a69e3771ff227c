#pragma once

#include <cstdint>
#include <string>

namespace torv {

// The messages of runs refused because an input lies outside what the
// calculation holds. Importers that refuse the same inputs say the same.

/// A confirmed count below 1.
std::string NoInputRowsMessage(int64_t count);
/// More input rows than a run can read.
std::string TooManyInputRowsMessage(int64_t count);
/// A forecast window of more days than the calculation holds.
std::string WindowTooLongMessage(int64_t days);
/// A date-time value outside years 1 to 9999, given as a value.
std::string DateOutOfRangeMessage();
/// An infinite or undefined value or threshold, given as a value.
std::string NotFiniteMessage();

}  // namespace torv
