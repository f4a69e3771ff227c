/*
 * Builds the Russian texts shown when a run is refused at input. Each function splices its count
 * into a fixed sentence. The row and window limits come from kInputCapacity and kWindowCapacity,
 * the same constants the input checks compare against.
 */
#include "calc/run/capacity_messages.h"

#include "calc/base/run_limits.h"
#include "text/russian_plural.h"

namespace torv {

std::string NoInputRowsMessage(int64_t count) {
    return "Количество вводных данных равно " + std::to_string(count) +
           ": введите число не меньше 1 и нажмите кнопку подтверждения количества вводных "
           "данных";
}

std::string TooManyInputRowsMessage(int64_t count) {
    return "Количество вводных данных " + std::to_string(count) +
           " больше допустимого: расчет возможен не более чем для " +
           std::to_string(kInputCapacity) + " вводных данных";
}

// CountOf joins each number with its noun, so the window length and the limit can each take their
// own word form.
std::string WindowTooLongMessage(int64_t days) {
    return "Период прогноза от даты последней строки вводных данных до даты окончания прогноза "
           "составляет " +
           CountOf(days, nouns::kDay) + ", больше допустимых " +
           CountOf(kWindowCapacity, nouns::kDay);
}

// Takes no argument: the text names only the accepted year range, not the refused value.
std::string DateOutOfRangeMessage() {
    return "Дата вне допустимого диапазона: расчет возможен для дат с 1 по 9999 год";
}

std::string NotFiniteMessage() {
    return "Значение или порог не является конечным числом";
}

}  // namespace torv
