/*
 * Tests that ErrorText and ErrorBoxText turn each kind of error into the text the user reads.
 * Capacity refusals are composed from their kind and numbers, with the Russian plural form chosen
 * by the count. A stopped hindcast puts its origin and training-row count before the text of the
 * error it carries, and other errors pass their own message through. Two further tests go through
 * the calculation itself, RunHindcast on one and on four threads and RunSession::Run on bad
 * values, to check the text that reaches the user and that a refused run stores no record.
 */
#include "form/error_text.h"

#include <gtest/gtest.h>

#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "calc/base/errors.h"
#include "calc/base/run_limits.h"
#include "calc/hindcast/hindcast.h"
#include "calc/run/run_input.h"
#include "calc/run/run_session.h"

namespace torv {
namespace {

// Wraps an error of any concrete type in a shared pointer to the Error base, so one table field
// can hold every kind while ErrorText still receives the concrete object through a base reference.
template <class E>
std::shared_ptr<const Error> Held(E error) {
    return std::make_shared<const E>(std::move(error));
}

// The texts the user reads for the calculation's refusals, written from
// their kinds and numbers; other errors keep their own messages.
TEST(ErrorText, EveryKindOfRefusalAndStop) {
    // Packs an error as a std::exception_ptr, the form in which HindcastError carries the cause
    // that stopped an origin's run; the cause's own text is appended after the origin's prefix.
    const auto cause = [](auto error) { return std::make_exception_ptr(error); };
    // The two window cases differ only in the day count, and the expected texts show the plural
    // form following the number: 200001 takes "день" and 300002 takes "дня", while the limit stays
    // 200000.
    const struct {
        const char* name;
        std::shared_ptr<const Error> error;
        std::string text;
    } cases[] = {
        {"no rows", Held(CapacityError(CapacityKind::NoInputRows, -3)),
         "Количество вводных данных равно -3: введите число не меньше 1 и нажмите кнопку "
         "подтверждения количества вводных данных"},
        {"too many rows", Held(CapacityError(CapacityKind::TooManyInputRows, 20001, 0, 20000)),
         "Количество вводных данных 20001 больше допустимого: расчет возможен не более чем для "
         "20000 вводных данных"},
        {"window of 200001 days",
         Held(CapacityError(CapacityKind::WindowTooLong, 0, 200001, kWindowCapacity)),
         "Период прогноза от даты последней строки вводных данных до даты окончания прогноза "
         "составляет 200001 день, больше допустимых 200000 дней"},
        {"window of 300002 days",
         Held(CapacityError(CapacityKind::WindowTooLong, 0, 300002, kWindowCapacity)),
         "Период прогноза от даты последней строки вводных данных до даты окончания прогноза "
         "составляет 300002 дня, больше допустимых 200000 дней"},
        {"no origins", Held(CapacityError(CapacityKind::NoOrigins, 0)),
         "Нужна хотя бы одна точка проверки"},
        {"negative tolerance", Held(CapacityError(CapacityKind::NegativeTolerance, 0, -1)),
         "Допуск не может быть отрицательным"},
        {"one cut without rows", Held(CapacityError(CapacityKind::NoScoredRows, 1, 21)),
         "Проверка на истории невозможна: ни у одной из 1 возможной точки в периоде проверки (21 "
         "день) нет ни одного события истории"},
        {"a stopped origin, refused",
         Held(HindcastError(
             3, 21, cause(CapacityError(CapacityKind::WindowTooLong, 0, 200002, kWindowCapacity)))),
         "Проверка на истории остановлена: расчет точки 3 (21 строка истории) не удался: Период "
         "прогноза от даты последней строки вводных данных до даты окончания прогноза "
         "составляет 200002 дня, больше допустимых 200000 дней"},
        {"a stopped origin, a fault", Held(HindcastError(1, 502, cause(OverflowError()))),
         "Проверка на истории остановлена: расчет точки 1 (502 строки истории) не удался: "
         "Floating point overflow"},
        {"no thread", Held(HindcastError()),
         "Проверка на истории не запустилась: не удалось создать поток расчета"},
        {"a fault", Held(InvalidOpError()), "Invalid floating point operation"},
        {"a text that does not convert", Held(ConvertError("'x' is not a valid integer value")),
         "'x' is not a valid integer value"},
    };
    // SCOPED_TRACE names the failing case, since one table drives every expectation.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorText(*c.error), c.text);
        // The box text is the same text with a closing period for every kind, so any change to one
        // must be matched in the other.
        EXPECT_EQ(ErrorBoxText(*c.error), c.text + ".");
    }
}

// A check whose origins' runs fail names the first origin and the rows it
// trained on, whichever thread met a failure first.
TEST(ErrorText, ACheckStoppedByAnOriginsRun) {
    // Values all zero: every level-1 spectrum is flat and no run finds a
    // peak, so every origin's run fails.
    RunInput input;
    // Forty rows seven days apart, all zero, with an end date 30 days after the last row.
    for (int r = 0; r < 40; ++r) input.rows.push_back({40000.0 + 7 * r, 0.0});
    input.endDate = input.rows.back().dateTime + 30;
    // The plan is made with the same options as the run only to learn how many rows origin 1
    // trains on; more than one origin is required so that on four threads a later origin could
    // fail first.
    const HindcastPlan plan = PlanHindcast(input, {.origins = 4});
    ASSERT_GT(plan.origins.size(), 1u);
    // On both one and four threads the reported origin must be 1, so the error kept cannot depend
    // on which thread failed first.
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        try {
            RunHindcast(input, {.origins = 4}, {}, threads);
            ADD_FAILURE() << "not stopped";
        } catch (const HindcastError& e) {
            // The error numbers origins from 1, while plan.origins is indexed from 0, hence the
            // comparison with origins[0].
            EXPECT_EQ(e.origin(), 1);
            EXPECT_EQ(ErrorText(e), "Проверка на истории остановлена: расчет точки 1 (" +
                                        std::to_string(plan.origins[0].training.size()) +
                                        " строк истории) не удался: Invalid floating point "
                                        "operation");
        }
    }
}

// Values no text converts to are refused before anything is stored; the
// capacities are those a window's run has.
TEST(RunSession, RefusesInputItCannotHold) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double endDate, threshold, dateTime, value;
        std::string message;
    };
    // Dates outside years 1 to 9999, a NaN row date included, get the range text; a NaN threshold
    // or an infinite value gets the finiteness text instead.
    const std::string range =
        "Дата вне допустимого диапазона: расчет возможен для дат с 1 по 9999 год";
    const std::string finite = "Значение или порог не является конечным числом";
    const Case cases[] = {
        {"end date infinite", inf, 0, 36900, 1, range},
        {"end date past year 9999", 2958466, 0, 36900, 1, range},
        {"row before year 1", 37000, 0, -693594, 1, range},
        {"row undefined", 37000, 0, nan, 1, range},
        {"threshold undefined", 37000, nan, 36900, 1, finite},
        {"value infinite", 37000, 0, 36900, -inf, finite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunSession session({.threads = 1});
        // Row 1 is the same valid row in every case; only row 2, the end date and the threshold
        // vary.
        RunInput input{{{36890, 2}, {c.dateTime, c.value}}, c.endDate, c.threshold};
        try {
            session.Run(input);
            ADD_FAILURE() << "no error";
        } catch (const CapacityError& e) {
            EXPECT_EQ(ErrorText(e), c.message);
        }
        // No record is stored, so the refusal comes before the session keeps anything of the run.
        EXPECT_EQ(session.Record(), nullptr);
    }
    // The first and last instants of the calendar are dates.
    RunSession session({.threads = 1});
    // -693593.9 lies within the first day of year 1 and 2958465.99 within the last day of year
    // 9999, whereas -693594 and 2958466 above are refused: the fractional parts of the boundary
    // days count as inside the calendar.
    EXPECT_NO_THROW(CheckInputValues({{{-693593.9, 1}, {2958465.99, 2}}, 2958465.5, 0}));
    // 20001 rows, one more than the 20000 that the row-count text names, are refused by Run with a
    // CapacityError.
    EXPECT_THROW(session.Run({std::vector<InputRow>(20001, {36900, 1}), 37000, 0}), CapacityError);
}

}  // namespace
}  // namespace torv
