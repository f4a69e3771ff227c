#pragma once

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

/// A run refused before any calculation because an input lies outside what
/// the work storage holds.
class CapacityError : public Error {
public:
    using Error::Error;
};

/// A run ended on the user's request between two units of work. It is not
/// shown in an error box.
class RunCancelled : public Error {
public:
    RunCancelled() : Error("Run cancelled") {}
};

}  // namespace torv
