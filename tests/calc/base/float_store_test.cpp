#include "calc/base/float_store.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "calc/base/errors.h"
#include "text/text_conversions.h"

namespace torv {
namespace {

RegionalSettings WithComma() {
    RegionalSettings settings;
    settings.decimalSeparator = ",";
    return settings;
}

// A text's value beyond the double range converts as it is (the texts keep
// extended values); storing it is what overflows, as a trapping FPU's store
// would.
TEST(StoreDouble, OverflowsOnAValueBeyondTheDoubleRange) {
    const long double value = ParseNumberText("1E309", WithComma());
    EXPECT_THROW(StoreDouble(value), OverflowError);
    EXPECT_THROW(StoreDouble(ParseNumberText("-2E308", WithComma())), OverflowError);
}

TEST(StoreDouble, RaisesTheInvalidOperationOnANaN) {
    EXPECT_THROW(StoreDouble(std::numeric_limits<long double>::quiet_NaN()), InvalidOpError);
}

TEST(StoreDouble, RoundsToTheNearestDouble) {
    // 1 + 2^-53 is the midpoint between 1 and the next double: it rounds to
    // the even 1; a little above it, up.
    EXPECT_EQ(StoreDouble(1.0L + std::ldexp(1.0L, -53)), 1.0);
    EXPECT_EQ(StoreDouble(1.0L + std::ldexp(1.0L, -53) + std::ldexp(1.0L, -60)), 1.0 + DBL_EPSILON);
    EXPECT_EQ(StoreDouble(static_cast<long double>(DBL_MAX)), DBL_MAX);
}

}  // namespace
}  // namespace torv
