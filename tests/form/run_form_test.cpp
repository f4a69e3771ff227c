/*
 * Tests RunForm, the layer between the window's text cells and RunSession. It reads the end date,
 * threshold, count and rows as text under the default regional settings, writes each row's encoded
 * date-time into the encoded table, runs the calculation and writes the events into the result
 * table. Window holds one form with its three tables and the steps a user takes in order: confirm
 * a count, type rows, set the fields, run. MessageOf and Outcome turn a run into its error text or
 * its result texts. The tests fix which tables and which session state each failure changes, the
 * limits on counts, windows and calendar dates, that successive runs share nothing, and that the
 * fast trig kernel matches the C library's.
 */
#include "form/run_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "calc/base/errors.h"
#include "calc/run/run_session.h"
#include "form/error_text.h"
#include "form/same_day.h"
#include "text/text_conversions.h"

namespace torv {
namespace {

// A fixed today's date, passed wherever the form or the parser takes one, so that no result
// depends on the day the tests run.
constexpr CivilDate kToday{2024, 6, 15};

/// The window's form as a fresh start leaves it, with the default settings:
/// dd.MM.yyyy with a point, a decimal comma.
struct Window {
    // One thread and the fast trig kernel. The table references below are initialised after form
    // in declaration order, so form must stay the first member.
    RunForm form{RegionalSettings{}, {.threads = 1, .trig = TrigKernel::Fast}};
    CellTable& input = form.InputTable();
    CellTable& encoded = form.EncodedTable();
    CellTable& result = form.ResultTable();

    // Headers are written first, as a fresh window has them, before any count is confirmed.
    Window() { form.WriteTableHeaders(); }

    // The count is confirmed first because it sizes the input table. Rows go to table rows from 1
    // on, since row 0 is the fixed header; column 0 holds the date and column 1 the value.
    void SetRows(const std::vector<std::pair<std::string, std::string>>& rows) {
        form.ConfirmInputCount(std::to_string(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            input.SetCell(0, static_cast<int32_t>(i + 1), rows[i].first);
            input.SetCell(1, static_cast<int32_t>(i + 1), rows[i].second);
        }
    }
    void Run(const std::string& endDate, const std::string& threshold) {
        form.SetEndDateText(endDate);
        form.SetThresholdText(threshold);
        form.Run(kToday);
    }
    int32_t EventCount() const { return form.Session().EventCount(); }
};

/// The message a run ends with, or "<no error>".
std::string MessageOf(Window& w, const std::string& endDate, const std::string& threshold) {
    try {
        w.Run(endDate, threshold);
    } catch (const Error& e) {
        return ErrorText(e);
    }
    return "<no error>";
}

using Rows = std::vector<std::pair<std::string, std::string>>;

// Five rows in 2001, with a negative value and a decimal-comma value among them; several tests use
// them as the run known to succeed.
const Rows kGoodRows = {{"01.01.2001", "3"},
                        {"20.01.2001", "-1"},
                        {"11.02.2001", "4"},
                        {"02.03.2001", "1,5"},
                        {"25.03.2001", "5"}};

// A run empties as many result rows as the last run that reached event
// detection found, then writes its own; every row after the first of each
// step adds one to the table, which never shrinks.
TEST(RunForm, ResultRowsGrowFromRunToRun) {
    Window w;
    w.SetRows(kGoodRows);
    w.Run("30.06.2001", "0");
    const int32_t first = w.EventCount();
    ASSERT_GE(first, 2);
    // One header row plus one row per event.
    EXPECT_EQ(w.result.RowCount(), 1 + first);
    const RunRecord& record = *w.form.Session().Record();
    // Column 0 is the event day as date text (day plus kDayEpoch), column 1 the event's total, and
    // column 2 its value at the last level, each formatted with default settings.
    EXPECT_EQ(w.result.Cell(0, 1), DateTimeToText(record.events[0].day + kDayEpoch, {}));
    EXPECT_EQ(w.result.Cell(1, first), NumberToText(record.events.back().total, {}));
    EXPECT_EQ(w.result.Cell(2, 1), NumberToText(record.events[0].Level(kLevelCount), {}));

    // A failed run empties the rows and writes none.
    EXPECT_EQ(MessageOf(w, "", "0"), "'' is not a valid date and time");
    // Emptying first rows grows the table by first - 1. With first = 3, the table has 4 rows after
    // the first run and 6 after the failed one.
    EXPECT_EQ(w.result.RowCount(), 1 + first + (first - 1));
    for (int32_t r = 1; r <= first; ++r) EXPECT_EQ(w.result.Cell(0, r), "");
    // The record kept is the first run's, so it is no longer the latest.
    EXPECT_FALSE(w.form.Session().RecordIsLatest());

    // A run with more events empties the first run's rows again (the failed
    // run found none), then writes its own.
    const int32_t before = w.result.RowCount();
    // A later end date gives more events, which the next assertion requires.
    w.Run("30.06.2002", "0");
    const int32_t second = w.EventCount();
    ASSERT_GT(second, first);
    // The first run's rows are emptied again and the new ones written, each adding rows minus one.
    // With first = 3 and second = 5, the 6 rows become 6 + 2 + 4 = 12.
    EXPECT_EQ(w.result.RowCount(), before + (first - 1) + (second - 1));
    EXPECT_NE(w.result.Cell(0, second), "");
    // Rows past this run's events hold nothing, though the table has grown beyond them.
    EXPECT_EQ(w.result.Cell(0, second + 1), "");
    EXPECT_TRUE(w.form.Session().RecordIsLatest());
}

TEST(RunForm, DayIndicesAndEncodedDates) {
    Window w;
    w.SetRows({{"05.12.2000", "1"},
               {"06.12.2000", "2"},
               {"04.12.2000", "3"},
               {"05.12.2000 12:00", "4"},
               {"04.12.2000 12:00", "5"}});
    // 01.01.2001 reads as 36892, the same day count the encoded dates use. 05.12.2000, 27 days
    // earlier, is 36865, and a 12:00 time adds half a day.
    const RunInput input = ReadRunFields("01.01.2001", "0", {RegionalSettings{}, kToday});
    EXPECT_EQ(input.endDate, 36892.0);
    RunInput run = input;
    // Rows are encoded in table order, not sorted: 04.12.2000 stays third.
    ReadRunRows(5, w.input, w.encoded, {RegionalSettings{}, kToday}, run);
    const double dateTimes[] = {36865, 36866, 36864, 36865.5, 36864.5};
    // Encoded dates are written as numbers in the regional format, so the half day shows with a
    // comma.
    const char* encoded[] = {"36865", "36866", "36864", "36865,5", "36864,5"};
    ASSERT_EQ(run.rows.size(), 5u);
    for (int32_t r = 1; r <= 5; ++r) {
        EXPECT_EQ(run.rows[r - 1].dateTime, dateTimes[r - 1]) << r;
        EXPECT_EQ(run.rows[r - 1].value, r);
        EXPECT_EQ(w.encoded.Cell(0, r), encoded[r - 1]) << r;
    }
}

// Each failure of the input step changes exactly what was done before it.
TEST(RunForm, FailureAtEachInputStep) {
    struct Case {
        const char* what;
        std::string endDate, threshold, date2, value2;
        std::string message;
        bool rowsRead;
    };
    // Fields are read in order: end date, then threshold, then rows. The first four cases fail
    // before any row is reached. "1.5" fails because the decimal separator is a comma. A number
    // beyond the double range overflows, while one beyond the extended range is refused as text.
    const Case cases[] = {
        {"end date", "31.02.2025", "1", "02.01.2001", "2",
         "'31.02.2025' is not a valid date and time", false},
        {"threshold", "01.02.2025", "1.5", "02.01.2001", "2",
         "'1.5' is not a valid floating point value", false},
        {"threshold overflow", "01.02.2025", "1E309", "02.01.2001", "2", "Floating point overflow",
         false},
        {"threshold beyond extended", "01.02.2025", "1E5000", "02.01.2001", "2",
         "'1E5000' is not a valid floating point value", false},
        {"row date", "01.02.2025", "1", "", "2", "'' is not a valid date and time", true},
        {"row value", "01.02.2025", "1", "02.01.2001", "x",
         "'x' is not a valid floating point value", true},
        {"row value overflow", "01.02.2025", "1", "02.01.2001", "-2E308", "Floating point overflow",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window w;
        w.SetRows(kGoodRows);
        w.Run("30.06.2001", "0");
        const int32_t events = w.EventCount();
        const auto record = w.form.Session().Record();
        // Marks two encoded cells so the test can tell which ones the failed run rewrote.
        w.encoded.SetCell(0, 1, "old");
        w.encoded.SetCell(0, 2, "old");
        // Row 1 is always good; row 2 carries the case's text.
        w.SetRows({{"01.01.2001", "1,5"}, {c.date2, c.value2}, {"03.01.2001", "3"}});
        std::string message;
        try {
            w.Run(c.endDate, c.threshold);
        } catch (const Error& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message);
        // Step 1 always ran: rows of the earlier run emptied, the table grown.
        EXPECT_EQ(w.result.RowCount(), 1 + 2 * (events - 1) + 1);
        EXPECT_EQ(w.result.Cell(1, 1), "");
        // Row 1's encoded date 36892 (01.01.2001) appears only when the run reached the rows.
        EXPECT_EQ(w.encoded.Cell(0, 1) == "36892", c.rowsRead);
        // Row 2 failed or was never reached: nothing of it is written.
        EXPECT_EQ(w.encoded.Cell(0, 2), "old");
        // The calculation never started: its record and count stay.
        EXPECT_EQ(w.EventCount(), events);
        // The very same record object is kept, not a copy or a new one.
        EXPECT_EQ(w.form.Session().Record(), record);
        EXPECT_FALSE(w.form.Session().RecordIsLatest());
    }
}

TEST(RunForm, RefusesRowCountsOutsideTheStores) {
    struct Case {
        int32_t count;
        std::string message;
    };
    const Case cases[] = {
        {0,
         "Количество вводных данных равно 0: введите число не меньше 1 и нажмите кнопку "
         "подтверждения количества вводных данных"},
        {-5,
         "Количество вводных данных равно -5: введите число не меньше 1 и нажмите кнопку "
         "подтверждения количества вводных данных"},
        {20001,
         "Количество вводных данных 20001 больше допустимого: расчет возможен не более чем для "
         "20000 вводных данных"},
    };
    for (const auto& c : cases) {
        Window w;
        w.form.ConfirmInputCount(std::to_string(c.count));
        w.input.SetCell(0, 1, "01.01.2001");
        w.input.SetCell(1, 1, "1");
        // The count is checked after the end date and threshold convert but before any row is
        // read.
        EXPECT_EQ(MessageOf(w, "01.02.2001", "0,5"), c.message);
        // The fields converted; no row was read.
        EXPECT_EQ(w.encoded.Cell(0, 1), "");
        // A bad end date is reported before the count.
        EXPECT_EQ(MessageOf(w, "", "0,5"), "'' is not a valid date and time");
    }
}

TEST(RunForm, RefusesWindowsLongerThanTheStore) {
    Window w;
    w.SetRows({{"01.01.1900", "1"}});
    // From 01.01.1900 to 01.01.2500 is 219147 days, past the 200000-day limit.
    EXPECT_EQ(MessageOf(w, "01.01.2500", "0"),
              "Период прогноза от даты последней строки вводных данных до даты окончания "
              "прогноза составляет 219147 дней, больше допустимых 200000 дней");
    // The row was read and encoded (01.01.1900 is day 2) before the window was checked.
    EXPECT_EQ(w.encoded.Cell(0, 1), "2");
    // The longest window that fits is accepted: the calculation starts and
    // finds that one row gives no peak.
    EXPECT_EQ(MessageOf(w, "31.07.2447", "0"), "Invalid floating point operation");
    // One and two days later are refused, each with the plural form its number takes.
    EXPECT_NE(MessageOf(w, "01.08.2447", "0").find(" 200001 день, "), std::string::npos);
    EXPECT_NE(MessageOf(w, "02.08.2447", "0").find(" 200002 дня, "), std::string::npos);
}

TEST(RunForm, ConfirmInputCount) {
    struct Case {
        std::string text;
        int32_t inputCount, rowCount, fixedRows;
    };
    // Leading blanks are skipped and "$" reads hexadecimal ("$1F" is 31). A count of 0 or less,
    // and one as large as 2147483647, is stored as typed but leaves only the row without fixed
    // rows.
    const Case cases[] = {
        {"12", 12, 13, 1}, {"  $1F", 31, 32, 1}, {"4", 4, 5, 1},
        {"0", 0, 1, 0},    {"-3", -3, 1, 0},     {"2147483647", 2147483647, 1, 0},
    };
    for (const auto& c : cases) {
        Window w;
        w.form.ConfirmInputCount(c.text);
        EXPECT_EQ(w.form.InputCount(), c.inputCount) << c.text;
        EXPECT_EQ(w.input.RowCount(), c.rowCount) << c.text;
        EXPECT_EQ(w.input.FixedRows(), c.fixedRows) << c.text;
    }

    Window w;
    w.form.ConfirmInputCount("7");
    // A count beyond int32, a trailing blank or an empty text throws ConvertError and keeps the
    // earlier count and table.
    for (const char* bad : {"2147483648", "12 ", ""}) {
        EXPECT_THROW(w.form.ConfirmInputCount(bad), ConvertError);
        EXPECT_EQ(w.form.InputCount(), 7);
        EXPECT_EQ(w.input.RowCount(), 8);
    }
}

// Texts set as a session has them, and read back as they stand.
TEST(RunForm, TextsRoundTrip) {
    Window w;
    FormTexts texts;
    // The count text is kept as typed, even when it is not a number; confirmedCount is what sets
    // InputCount and the table's size.
    texts.count = "3 (typed)";
    texts.endDate = "31.12.2025";
    texts.threshold = "5";
    texts.confirmedCount = 2;
    texts.rows = {{1, "01.01.2001", "1"}, {5, "", "7"}, {9, "09.09.2009", ""}};
    w.input.SetCell(0, 3, "stale");
    // SetTexts leaves no stale cell behind, and Texts() returns the whole struct, rows 5 and 9
    // included, although the table has only three rows.
    w.form.SetTexts(texts);
    EXPECT_EQ(w.form.InputCount(), 2);
    EXPECT_EQ(w.input.RowCount(), 3);
    EXPECT_EQ(w.input.Cell(0, 3), "");
    EXPECT_EQ(w.form.CountText(), "3 (typed)");
    EXPECT_EQ(w.form.Texts(), texts);

    // Setting rows as texts confirms their number as the count, clears the earlier rows, and
    // leaves the end date text as it was.
    w.form.SetInputRows({{"01.02.2003", "4"}, {"02.02.2003", "5"}});
    EXPECT_EQ(w.form.InputCount(), 2);
    EXPECT_EQ(w.form.CountText(), "2");
    EXPECT_EQ(w.input.Cell(0, 9), "");
    EXPECT_EQ(w.input.Cell(1, 2), "5");
    EXPECT_EQ(w.form.EndDateText(), "31.12.2025");
}

// Rows given as values run as the same rows typed in do.
TEST(RunForm, RunOnValuesIsTheRunOnTheirTexts) {
    Window typed;
    typed.SetRows(kGoodRows);
    typed.Run("30.06.2001", "0");
    Window values;
    values.form.SetEndDateText("30.06.2001");
    values.form.SetThresholdText("0");
    std::vector<InputRow> rows;
    for (const auto& [date, value] : kGoodRows) {
        // Each date and value is parsed with the same defaults and today's date as the form uses.
        rows.push_back(
            {ParseDateText(date, {}, kToday), static_cast<double>(ParseNumberText(value, {}))});
    }
    values.form.RunRows(rows, kToday);
    for (int32_t r = 0; r < typed.result.RowCount(); ++r) {
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(values.result.Cell(col, r), typed.result.Cell(col, r));
    }
    EXPECT_EQ(values.result.RowCount(), typed.result.RowCount());
    // RunRows also writes the encoded table, as a run on typed rows does.
    EXPECT_EQ(values.encoded.Cell(0, 4), typed.encoded.Cell(0, 4));
    // An empty row list is refused as a capacity error, like a count of 0.
    EXPECT_THROW(values.form.RunRows({}, kToday), CapacityError);
}

// A whole run, then the same run on a used form: nothing of the first
// carries into the second.
TEST(RunForm, RunsShareNothing) {
    const std::vector<std::pair<std::string, std::string>> rows = {{"01.01.2001", "3"},
                                                                   {"20.01.2001", "-1"},
                                                                   {"11.02.2001", "4"},
                                                                   {"02.03.2001", "1,5"},
                                                                   {"25.03.2001", "5"}};
    Window fresh;
    fresh.SetRows(rows);
    fresh.Run("30.06.2001", "0");
    ASSERT_GT(fresh.EventCount(), 0);

    // The second window first runs on other rows with threshold -100, then repeats the fresh
    // window's run, which must give the same events and cells.
    Window used;
    used.SetRows({{"05.05.2005", "100"},
                  {"06.07.2006", "-40"},
                  {"01.01.2007", "7"},
                  {"01.02.2007", "1"},
                  {"09.09.2007", "2"},
                  {"10.10.2008", "9"}});
    used.Run("01.06.2009", "-100");
    used.SetRows(rows);
    used.Run("30.06.2001", "0");

    ASSERT_EQ(used.EventCount(), fresh.EventCount());
    const RunRecord& a = *used.form.Session().Record();
    const RunRecord& b = *fresh.form.Session().Record();
    // Events are compared both in the record and as the texts written, columns 0 to 2.
    for (int32_t p = 1; p <= fresh.EventCount(); ++p) {
        EXPECT_EQ(a.events[p - 1].day, b.events[p - 1].day);
        EXPECT_EQ(a.events[p - 1].total, b.events[p - 1].total);
        EXPECT_EQ(used.result.Cell(0, p), fresh.result.Cell(0, p));
        EXPECT_EQ(used.result.Cell(1, p), fresh.result.Cell(1, p));
        EXPECT_EQ(used.result.Cell(2, p), fresh.result.Cell(2, p));
    }
}

/// The result texts of a run, or its error message.
std::vector<std::string> Outcome(Window& w, const std::string& endDate,
                                 const std::string& threshold) {
    try {
        w.Run(endDate, threshold);
    } catch (const Error& e) {
        return {"error: " + ErrorText(e)};
    }
    std::vector<std::string> texts;
    for (int32_t r = 1; r <= w.EventCount(); ++r) {
        for (int col = 0; col < 3; ++col) texts.push_back(w.result.Cell(col, r));
    }
    return texts;
}

// Every bad input fails with its message, and the run after it on good input
// gives what a run on a fresh start gives.
TEST(RunForm, BadInputsFailClearlyAndTheNextRunIsAsOnAFreshStart) {
    Window fresh;
    fresh.SetRows(kGoodRows);
    const auto expected = Outcome(fresh, "30.06.2001", "0");
    ASSERT_GT(expected.size(), 0u);
    // The fresh run must succeed: its first text may not start with "error".
    ASSERT_EQ(expected[0].rfind("error", 0), std::string::npos) << expected[0];

    // One megabyte of digits, and one megabyte of blanks before a date with a trailing character,
    // each refused with the whole text in the message.
    const std::string digits(1 << 20, '7');
    const std::string blanksThenDate = std::string(1 << 20, ' ') + "01.01.2001x";
    struct Case {
        const char* name;
        Rows rows;
        std::string endDate, threshold;
        std::string message;
        int32_t count = 0;  // 0: the number of rows
    };
    // Each case sets the row count itself unless count overrides it. 1,8E308 is beyond the double
    // range and overflows, while 1E4933 is beyond the extended range and is refused as text. From
    // 01.01.0001 to 31.12.9999 is 3652058 days. Two zero rows give no peak, even with an end date
    // before the last row.
    const Case cases[] = {
        {"tab in a date",
         {{"01.01.2001\t", "1"}},
         "01.03.2001",
         "0",
         "'01.01.2001\t' is not a valid date and time"},
        {"control character in a value",
         {{"01.01.2001", "1\x01"}},
         "01.03.2001",
         "0",
         "'1\x01' is not a valid floating point value"},
        {"NUL character",
         {{"01.01.2001", std::string("1\0x", 3)}},
         "01.03.2001",
         "0",
         "'" + std::string("1\0x", 3) + "' is not a valid floating point value"},
        {"invalid UTF-8",
         {{"\xff\xfe"
           "01.01.2001",
           "1"}},
         "01.03.2001",
         "0",
         "'\xff\xfe"
         "01.01.2001' is not a valid date and time"},
        {"a megabyte of digits",
         {{"01.01.2001", digits}},
         "01.03.2001",
         "0",
         "'" + digits + "' is not a valid floating point value"},
        {"a megabyte of blanks",
         {{blanksThenDate, "1"}},
         "01.03.2001",
         "0",
         "'" + blanksThenDate + "' is not a valid date and time"},
        {"value beyond the double range",
         {{"01.01.2001", "1,8E308"}},
         "01.03.2001",
         "0",
         "Floating point overflow"},
        {"value beyond the extended range",
         {{"01.01.2001", "1E4933"}},
         "01.03.2001",
         "0",
         "'1E4933' is not a valid floating point value"},
        {"threshold beyond the double range", kGoodRows, "01.03.2001", "-1E309",
         "Floating point overflow"},
        {"end date of year 10000", kGoodRows, "01.01.10000", "0",
         "'01.01.10000' is not a valid date and time"},
        {"count beyond the capacity", kGoodRows, "01.03.2001", "0",
         "Количество вводных данных 20001 больше допустимого: расчет возможен не более чем для "
         "20000 вводных данных",
         20001},
        {"largest count", kGoodRows, "01.03.2001", "0",
         "Количество вводных данных 2147483647 больше допустимого: расчет возможен не более чем "
         "для 20000 вводных данных",
         2147483647},
        {"window beyond the capacity",
         {{"01.01.0001", "1"}, {"02.01.0001", "2"}},
         "31.12.9999",
         "0",
         "Период прогноза от даты последней строки вводных данных до даты окончания прогноза "
         "составляет 3652058 дней, больше допустимых 200000 дней"},
        {"no peaks",
         {{"01.01.2001", "0"}, {"05.01.2001", "0"}},
         "01.03.2001",
         "0",
         "Invalid floating point operation"},
        {"no peaks, end date before the last row",
         {{"01.01.2001", "0"}, {"05.01.2001", "0"}},
         "01.12.2000",
         "0",
         "Invalid floating point operation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.SetRows(c.rows);
        // Confirming the count after SetRows overrides the number of rows it set.
        if (c.count != 0) w.form.ConfirmInputCount(std::to_string(c.count));
        const auto failed = Outcome(w, c.endDate, c.threshold);
        EXPECT_EQ(failed, std::vector<std::string>{"error: " + c.message});
        // The same window then runs on the good rows and must give exactly the fresh window's
        // result.
        w.SetRows(kGoodRows);
        EXPECT_EQ(Outcome(w, "30.06.2001", "0"), expected);
    }
}

// The calendar's first and last years and an end date before the last row
// are no errors.
TEST(RunForm, EdgesOfTheCalendarRun) {
    struct Case {
        const char* name;
        Rows rows;
        std::string endDate;
        bool events;
    };
    const Case cases[] = {
        {"year 1",
         {{"01.01.0001", "2"}, {"17.02.0001", "-1"}, {"03.03.0001", "4"}},
         "30.06.0001",
         true},
        {"year 9999",
         {{"01.01.9999", "2"}, {"17.02.9999", "-1"}, {"03.03.9999", "4"}},
         "31.12.9999",
         true},
        {"end date before the last row", kGoodRows, "01.01.2001", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.SetRows(c.rows);
        // Threshold -1000 lets every peak through.
        const auto outcome = Outcome(w, c.endDate, "-1000");
        // Neither the first nor the last year of the calendar fails, and an end date before the
        // last row gives no events without an error.
        ASSERT_TRUE(outcome.empty() || outcome[0].rfind("error", 0) == std::string::npos)
            << outcome[0];
        EXPECT_EQ(w.EventCount() > 0, c.events);
        // Three result texts per event, so no error line can be present.
        EXPECT_EQ(outcome.size(), 3u * w.EventCount());
    }
}

// On these inputs our sine/cosine and the C library's give the same forecast:
// the same events and peaks, and values that agree to the last bits of the
// series' own magnitude (a level value near 0 is a sum of much larger terms,
// so only its absolute error is small). In runs dominated by rounding noise
// the pairs may select different peaks: the C library's is above half an ulp
// on some angles, ours never.
TEST(RunForm, OurSineCosineGivesTheCLibrarysForecast) {
    const struct {
        Rows rows;
        const char* endDate;
    } cases[] = {
        {kGoodRows, "30.06.2001"},
        {{{"12.01.2022", "14"},
          {"03.04.2022", "22,5"},
          {"19.06.2022", "9"},
          {"28.09.2022", "17"},
          {"15.12.2022", "31"},
          {"02.03.2023", "12"},
          {"21.05.2023", "26"},
          {"07.09.2023", "8,5"},
          {"30.11.2023", "19"},
          {"18.02.2024", "24"},
          {"06.06.2024", "11"},
          {"25.10.2024", "28"}},
         "31.12.2026"},
    };
    for (const auto& c : cases) {
        RunSession libm({.threads = 1, .trig = TrigKernel::Libm});
        RunSession fast({.threads = 1, .trig = TrigKernel::Fast});
        RunInput input;
        input.endDate = ParseDateText(c.endDate, {}, kToday);
        for (const auto& [date, value] : c.rows) {
            input.rows.push_back(
                {ParseDateText(date, {}, kToday), static_cast<double>(ParseNumberText(value, {}))});
        }
        libm.Run(input);
        fast.Run(input);
        const RunRecord& a = *fast.Record();
        const RunRecord& b = *libm.Record();
        ASSERT_EQ(a.events.size(), b.events.size());
        for (int level = 1; level <= kLevelCount; ++level) {
            // Peak bins must be exactly equal at every level; only values are allowed a tolerance.
            EXPECT_EQ(a.Level(level).peakBins, b.Level(level).peakBins) << level;
        }
        // The scale is the largest absolute row value. For kGoodRows it is 5, so the tolerance is
        // 5 × 2^-44, about 2.8e-13.
        double scale = 0;
        for (const RecordedRow& row : a.rows) scale = std::max(scale, std::abs(row.value));
        const double tolerance = 0x1p-44 * scale;  // 2^-44 relative: the last 8 bits
        double worst = 0;
        for (std::size_t p = 0; p < a.events.size(); ++p) {
            EXPECT_EQ(a.events[p].day, b.events[p].day);
            for (int level = 1; level <= kLevelCount; ++level) {
                worst =
                    std::max(worst, std::abs(a.events[p].Level(level) - b.events[p].Level(level)));
            }
            worst = std::max(worst, std::abs(a.events[p].total - b.events[p].total));
        }
        EXPECT_LE(worst, tolerance) << c.endDate;
    }
}

// The field or cell whose text ended a run, for the window to show.
TEST(RunForm, TellsWhichTextEndedTheRun) {
    struct Case {
        const char* what;
        std::string endDate, threshold, date2, value2;
        int32_t count;
        TextPlace place;
    };
    // The place names the field or the cell by column and row: a date at column 0 and a value at
    // column 1, both in row 2. A count of 0 names the count. When both rows read and the
    // calculation itself fails, no place is named.
    const Case cases[] = {
        {"end date", "", "0", "02.01.2001", "2", 2, {TextPlace::EndDate}},
        {"threshold", "01.02.2025", "x", "02.01.2001", "2", 2, {TextPlace::Threshold}},
        {"count", "01.02.2025", "0", "02.01.2001", "2", 0, {TextPlace::Count}},
        {"a date", "01.02.2025", "0", "32.01.2001", "2", 2, {TextPlace::InputCell, 0, 2}},
        {"a value", "01.02.2025", "0", "02.01.2001", "2.5", 2, {TextPlace::InputCell, 1, 2}},
        {"no text: a calculation error", "01.02.2025", "0", "02.01.2001", "1", 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window w;
        w.SetRows({{"01.01.2001", "1"}, {c.date2, c.value2}});
        // The count is confirmed after SetRows, so 0 replaces the two rows' count.
        w.form.ConfirmInputCount(std::to_string(c.count));
        EXPECT_THROW(w.Run(c.endDate, c.threshold), Error);
        EXPECT_EQ(w.form.FailedText(), c.place);
    }
}

// Rows of which several fall on one day are told; a run that is told to
// stop there ends like a cancelled one.
TEST(RunForm, SameDayRowsAreToldBeforeTheRun) {
    const RegionalSettings settings;
    auto input = [](std::vector<double> dates) {
        RunInput run{{}, 44000, 0};
        for (const double d : dates) run.rows.push_back({d, 1});
        return run;
    };
    // Three rows on three different days give no warning.
    EXPECT_EQ(SameDayWarning(input({43529, 43530, 43531}), settings), std::nullopt);
    // 05.03.2019 twice, once at noon: one day index.
    const auto told = SameDayWarning(input({43525, 43529, 43529.5, 43530}), settings);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->rfind("Несколько событий приходятся на один день: 05.03.2019 (2 события).", 0),
              0u)
        << *told;
    // Seven days each hold more than one row, day 2 three of them. The text counts the three and
    // ends with how many days it left unnamed, 2 here.
    const auto many =
        SameDayWarning(input({1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}), settings);
    ASSERT_TRUE(many);
    EXPECT_NE(many->find("(3 события)"), std::string::npos);
    EXPECT_NE(many->find(" и еще 2 дня."), std::string::npos) << *many;

    Window w;
    w.SetRows(kGoodRows);
    w.Run("30.06.2001", "0");
    const auto record = w.form.Session().Record();
    // Two rows share 01.01.2001, so the warning hook is consulted before the calculation.
    w.SetRows({{"01.01.2001", "3"}, {"01.01.2001", "1"}, {"11.02.2001", "4"}});
    w.form.SetEndDateText("30.06.2001");
    RunInput seen;
    // The callback receives the rows as read and returns false, which stops the run with
    // RunCancelled.
    EXPECT_THROW(w.form.Run(kToday, {},
                            [&](const RunInput& in) {
                                seen = in;
                                return false;
                            }),
                 RunCancelled);
    // All three rows were read before the callback was asked.
    EXPECT_EQ(seen.rows.size(), 3u);
    // The session keeps the earlier run's record, which is no longer the latest.
    EXPECT_EQ(w.form.Session().Record(), record);
    EXPECT_FALSE(w.form.Session().RecordIsLatest());
}

}  // namespace
}  // namespace torv
