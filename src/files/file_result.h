#pragma once

#include <string>
#include <utility>
#include <variant>

namespace torv::files {

/// Why a file could not be read or written: a message for the user, in
/// Russian, without a closing period (the error box adds it).
struct Failure {
    std::string message;
};

/// What an operation without a value gives on success.
struct Done {};

/// The value of a fallible file operation, or why it failed. A failed read
/// or import leaves everything as it was, so callers apply a value only once
/// they hold it whole.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure failure) : state_(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<T>(state_); }
    T& value() & { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    const T* operator->() const { return &value(); }
    const T& operator*() const& { return value(); }

    /// The failure's message; empty on success.
    const std::string& error() const {
        static const std::string kNone;
        const auto* failure = std::get_if<Failure>(&state_);
        return failure ? failure->message : kNone;
    }

private:
    std::variant<T, Failure> state_;
};

}  // namespace torv::files
