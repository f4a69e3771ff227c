#pragma once

#include <array>
#include <string_view>

namespace torv {

// The header texts of the window's three tables, row 0 of each: written by
// the form and reused where a file names the same columns.

inline constexpr std::array<std::string_view, 2> kInputHeaders = {"Введите  даты событий",
                                                                  "Введите  значения событий"};
inline constexpr std::string_view kEncodedDateHeader = "Закодированная дата";
inline constexpr std::array<std::string_view, 3> kResultHeaders = {
    "Прогноз даты", "Прогноз величины события",
    "Остаток от разложения в Торв ряд (около 0 - событие прошло проверку)"};

}  // namespace torv
