/*
 * Turns the calculation's errors into the sentences the user reads. ErrorText picks a writer by
 * the error's dynamic type: CapacityText builds each capacity refusal from its kind and the count,
 * days and limit it carries, and HindcastErrorText wraps the text of the error that stopped one
 * origin of the check. Any other error falls back to its own message.
 */
#include "form/error_text.h"

#include "calc/base/errors.h"
#include "calc/hindcast/hindcast.h"
#include "text/capacity_text.h"
#include "text/russian_plural.h"

namespace torv {
namespace {

// Every case returns, so the message after the switch is reached only by a kind value outside the
// listed enumerators.
std::string CapacityText(const CapacityError& e) {
    // Shared opening of the three refusals below that stop the check on the history before it
    // starts.
    static const std::string kNoCheck = "Проверка на истории невозможна: ";
    switch (e.kind()) {
        case CapacityKind::NoInputRows:
            return "Количество вводных данных равно " + std::to_string(e.count()) +
                   ": введите число не меньше 1 и нажмите кнопку подтверждения количества "
                   "вводных данных";
        case CapacityKind::TooManyInputRows:
            return TooManyInputRowsText(e.count(), e.limit());
        case CapacityKind::WindowTooLong:
            return "Период прогноза от даты последней строки вводных данных до даты окончания "
                   "прогноза составляет " +
                   CountOf(e.days(), nouns::kDay) + ", больше допустимых " +
                   CountOf(e.limit(), nouns::kDay);
        case CapacityKind::DateOutOfRange:
            return "Дата вне допустимого диапазона: расчет возможен для дат с 1 по 9999 год";
        case CapacityKind::NotFinite:
            return "Значение или порог не является конечным числом";
        case CapacityKind::NoOrigins:
            return "Нужна хотя бы одна точка проверки";
        case CapacityKind::NegativeTolerance:
            return "Допуск не может быть отрицательным";
        case CapacityKind::PeriodTooShort:
            return "Период проверки короче двух дней: прогноз в нем не найдет ни одного события. "
                   "Задайте период или дату окончания прогноза позже последней строки";
        case CapacityKind::NoCuts:
            return kNoCheck +
                   "во второй половине истории нет двух строк с разной датой или временем, "
                   "между которыми встала бы точка проверки";
        case CapacityKind::CutsNearTheEnd:
            return kNoCheck + "от каждой возможной точки до последней строки меньше трех дней";
        case CapacityKind::NoScoredRows:
            return kNoCheck + "ни у одной из " +
                   CountOf(e.count(), {"возможной точки", "возможных точек", "возможных точек"}) +
                   " в периоде проверки (" + CountOf(e.days(), nouns::kDay) +
                   ") нет ни одного события истории";
    }
    return e.message();
}

std::string HindcastErrorText(const HindcastError& e) {
    // An origin of 0 is read as a check whose calculation thread could not be created, so no cause
    // is looked at.
    if (e.origin() == 0) {
        return "Проверка на истории не запустилась: не удалось создать поток расчета";
    }
    std::string why;
    // The cause is rethrown only to read it. An Error gets its text through ErrorText, so a nested
    // capacity refusal reads as one. Anything else leaves the reason empty, and the sentence ends
    // after the colon.
    if (e.cause()) {
        try {
            std::rethrow_exception(e.cause());
        } catch (const Error& cause) {
            why = ErrorText(cause);
        } catch (...) {
        }
    }
    return "Проверка на истории остановлена: расчет точки " + std::to_string(e.origin()) + " (" +
           CountOf(e.trainingRows(), nouns::kRow) + " истории) не удался: " + why;
}

}  // namespace

std::string ErrorText(const Error& error) {
    // CapacityError is tested before HindcastError; an error that is neither shows its message
    // unchanged.
    if (const auto* capacity = dynamic_cast<const CapacityError*>(&error)) {
        return CapacityText(*capacity);
    }
    if (const auto* check = dynamic_cast<const HindcastError*>(&error)) {
        return HindcastErrorText(*check);
    }
    return error.message();
}

}  // namespace torv
