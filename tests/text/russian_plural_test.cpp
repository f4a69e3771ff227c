/*
 * Checks that RussianPlural picks the form of each of three nouns that agrees with a number, and
 * that CountOf puts the number before that form. The table spells out the rule the code must keep:
 * a last digit of 1 takes the first form (день), 2 to 4 the second (дня), and every other ending,
 * including 11 to 14, the third (дней). Negative numbers go by their magnitude, down to INT64_MIN,
 * whose magnitude does not fit in int64_t.
 */
#include "text/russian_plural.h"

#include <gtest/gtest.h>

namespace torv {
namespace {

TEST(RussianPlural, FormAgreesWithTheNumber) {
    const struct {
        int64_t n;
        const char* day;
        const char* row;
        const char* event;
    } cases[] = {{0, "дней", "строк", "событий"},        {1, "день", "строка", "событие"},
                 {2, "дня", "строки", "события"},        {4, "дня", "строки", "события"},
                 {5, "дней", "строк", "событий"},        {11, "дней", "строк", "событий"},
                 {12, "дней", "строк", "событий"},       {14, "дней", "строк", "событий"},
                 {21, "день", "строка", "событие"},      {22, "дня", "строки", "события"},
                 {25, "дней", "строк", "событий"},       {101, "день", "строка", "событие"},
                 {111, "дней", "строк", "событий"},      {112, "дней", "строк", "событий"},
                 {1000000, "дней", "строк", "событий"},  {200001, "день", "строка", "событие"},
                 {-1, "день", "строка", "событие"},      {-2147483648, "дней", "строк", "событий"},
                 {INT64_MIN, "дней", "строк", "событий"}};
    for (const auto& c : cases) {
        // Streaming c.n names the number whose row failed, since the same three checks run for
        // every case.
        EXPECT_EQ(RussianPlural(c.n, nouns::kDay), c.day) << c.n;
        EXPECT_EQ(RussianPlural(c.n, nouns::kRow), c.row) << c.n;
        EXPECT_EQ(RussianPlural(c.n, nouns::kEvent), c.event) << c.n;
    }
    // 21 and 200001 both end in 1 but not in 11, so both take the singular after the digits.
    EXPECT_EQ(CountOf(21, nouns::kDay), "21 день");
    EXPECT_EQ(CountOf(200001, nouns::kDay), "200001 день");
}

}  // namespace
}  // namespace torv
