/*
 * Builds the refusal message for a row count above the limit, with both numbers written out in
 * decimal.
 */
#include "text/capacity_text.h"

namespace torv {

std::string TooManyInputRowsText(int64_t count, int64_t limit) {
    return "Количество вводных данных " + std::to_string(count) +
           " больше допустимого: расчет возможен не более чем для " + std::to_string(limit) +
           " вводных данных";
}

}  // namespace torv
