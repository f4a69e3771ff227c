/*
 * Checks the fixed floating-point error messages, and that a conversion error's message keeps an
 * embedded NUL byte.
 */
#include "calc/base/errors.h"

#include <gtest/gtest.h>

namespace torv {
namespace {

TEST(Errors, FloatingPointMessages) {
    EXPECT_STREQ(InvalidOpError().what(), "Invalid floating point operation");
    EXPECT_STREQ(ZeroDivideError().what(), "Floating point division by zero");
    EXPECT_STREQ(OverflowError().what(), "Floating point overflow");
}

TEST(Errors, MessageKeepsATextWithANulCharacterWhole) {
    const std::string text("a\0b", 3);
    const ConvertError e("'" + text + "' is not a valid date and time");
    // Three text bytes, two quotes and the 29-character suffix, none cut at the NUL.
    EXPECT_EQ(e.message().size(), 3u + 2 + 29);
    EXPECT_EQ(e.message().substr(1, 3), text);
}

}  // namespace
}  // namespace torv
