#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torv {

/// The three forms a Russian noun takes after a number: after 1, 21, 101 ...
/// ("день"), after 2..4, 22..24 ... ("дня") and after 0, 5..20, 25..30 ...
/// ("дней").
struct RussianNoun {
    std::string_view one;
    std::string_view few;
    std::string_view many;
};

/// The form of `noun` that agrees with `n` (its sign ignored).
std::string_view RussianPlural(int64_t n, const RussianNoun& noun);

/// `n`, a blank and the agreeing form of `noun`: "21 день", "5 дней".
std::string CountOf(int64_t n, const RussianNoun& noun);

/// Nouns the program's messages count.
namespace nouns {
inline constexpr RussianNoun kDay{"день", "дня", "дней"};
inline constexpr RussianNoun kRow{"строка", "строки", "строк"};
inline constexpr RussianNoun kLine{"строка", "строки", "строк"};
inline constexpr RussianNoun kEvent{"событие", "события", "событий"};
inline constexpr RussianNoun kCharacter{"символ", "символа", "символов"};
inline constexpr RussianNoun kColumn{"столбец", "столбца", "столбцов"};
inline constexpr RussianNoun kSheet{"лист", "листа", "листов"};
}  // namespace nouns

}  // namespace torv
