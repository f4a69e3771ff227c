#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "text/russian_plural.h"

namespace torv::files {

/// A plain Russian reason for a failed system call on a file, from its errno:
/// the C library's own texts are English unless a translation is installed.
std::string SystemErrorText(int error);

/// A list inside a message names this many items, and counts the rest.
inline constexpr std::size_t kListedAtMost = 10;

/// The items joined by ", ", the last two by `last`; beyond kListedAtMost
/// the rest only counted («…, «Дата» и еще 1014 столбцов»), so that a
/// sheet of a thousand columns gives a message of lines, not of pages.
std::string ListInMessage(const std::vector<std::string>& items, const RussianNoun& rest,
                          std::string_view last = " и ");

/// A text a message quotes, «text», a long one by its first 40 characters
/// and an ellipsis: a cell may hold thousands.
std::string QuotedInMessage(std::string_view text);

/// A file's name as messages show it: «name».
std::string QuotedFileName(const std::filesystem::path& path);

}  // namespace torv::files
