#pragma once

// A history of evenly spaced events, for the tests of a check on the
// history: its plan in the calculation and its texts in the form.

#include "calc/run/run_input.h"

namespace torv::testing {

inline constexpr double kFirstDay = 42000;  // 27.12.2014

/// `count` events `spacing` days apart, values alternating 5 and 4.5.
inline RunInput Periodic(int count, int spacing, double endAfter) {
    RunInput input;
    for (int i = 0; i < count; ++i) {
        input.rows.push_back({kFirstDay + i * spacing, i % 2 ? 4.5 : 5.0});
    }
    input.endDate = input.rows.back().dateTime + endAfter;
    return input;
}

}  // namespace torv::testing
