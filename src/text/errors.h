#pragma once

#include <stdexcept>
#include <string>

namespace torv {

/// Every error a run or a count confirmation can raise. message() is the
/// message as raised (a report adds its closing period); unlike what(), it
/// keeps a text that holds a NUL character whole.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message), message_(message) {}
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

/// A text that does not convert to an integer, number or date.
class ConvertError : public Error {
public:
    using Error::Error;
};

}  // namespace torv
