#pragma once

#include <cstdint>
#include <string>

#include "text/errors.h"

namespace torv {

/// The floating-point faults that the calculation reports where an x87 unit
/// with invalid, zero-divide and overflow trapping would raise them.
class InvalidOpError : public Error {
public:
    InvalidOpError() : Error("Invalid floating point operation") {}
};

class ZeroDivideError : public Error {
public:
    ZeroDivideError() : Error("Floating point division by zero") {}
};

class OverflowError : public Error {
public:
    OverflowError() : Error("Floating point overflow") {}
};

/// What a run or a check on the history refused to start on. The
/// calculation names no control of a window, so it tells only what is
/// wrong and with which numbers; the form above it writes the user's text
/// (form/error_text.h).
enum class CapacityKind {
    /// A confirmed count below 1: `count`.
    NoInputRows,
    /// More input rows than a run reads: `count` of at most `limit`.
    TooManyInputRows,
    /// A forecast window of `days` from the last row's day to the end day,
    /// both included, of at most `limit`.
    WindowTooLong,
    /// A date-time value outside years 1 to 9999, given as a value.
    DateOutOfRange,
    /// An infinite or undefined value or threshold, given as a value.
    NotFinite,
    /// A check asked for `count` origins, fewer than one.
    NoOrigins,
    /// A check's tolerance of `days`, below zero.
    NegativeTolerance,
    /// A check's period of `days`, shorter than two days.
    PeriodTooShort,
    /// No two rows of different date-times in the history's second half.
    NoCuts,
    /// Every cut lies within two days of the last row's day.
    CutsNearTheEnd,
    /// None of `count` cuts holds a row in its period of `days`.
    NoScoredRows,
};

/// A run or a check refused before any calculation because an input lies
/// outside what the calculation holds or can check. message() is a short
/// English description for logs; the user reads the form's text of kind()
/// and the numbers.
class CapacityError : public Error {
public:
    explicit CapacityError(CapacityKind kind, int64_t count = 0, int64_t days = 0,
                           int64_t limit = 0);

    CapacityKind kind() const { return kind_; }
    /// Rows, origins or cuts, as the kind says.
    int64_t count() const { return count_; }
    int64_t days() const { return days_; }
    /// The most the calculation holds of what the kind counts.
    int64_t limit() const { return limit_; }

private:
    CapacityKind kind_;
    int64_t count_;
    int64_t days_;
    int64_t limit_;
};

/// A run ended on the user's request between two units of work. It is not
/// shown in an error box.
class RunCancelled : public Error {
public:
    RunCancelled() : Error("Run cancelled") {}
};

}  // namespace torv
