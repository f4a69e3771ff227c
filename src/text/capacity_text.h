#pragma once

#include <cstdint>
#include <string>

namespace torv {

/// «Количество вводных данных 20001 больше допустимого: …»: more rows than
/// a run reads, `limit` at most. A run refused so and an import of a table
/// too long for a run say the same.
std::string TooManyInputRowsText(int64_t count, int64_t limit);

}  // namespace torv
