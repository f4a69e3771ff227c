/*
 * Chooses the Russian noun form from the count's last two decimal digits; CountOf puts the count
 * in front of that form.
 */
#include "text/russian_plural.h"

namespace torv {

std::string_view RussianPlural(int64_t n, const RussianNoun& noun) {
    // Negating in unsigned arithmetic also covers INT64_MIN, whose magnitude does not fit in
    // int64_t.
    const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    const uint64_t lastTwo = magnitude % 100;
    const uint64_t last = magnitude % 10;
    if (lastTwo >= 11 && lastTwo <= 14) return noun.many;
    if (last == 1) return noun.one;
    if (last >= 2 && last <= 4) return noun.few;
    return noun.many;
}

std::string CountOf(int64_t n, const RussianNoun& noun) {
    return std::to_string(n) + " " + std::string(RussianPlural(n, noun));
}

}  // namespace torv
