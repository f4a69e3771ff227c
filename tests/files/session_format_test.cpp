/*
 * Checks the session file: its exact JSON text, exact round trips of every form text, the message
 * for each kind of rejected document, the test that tells a session from a table, and the
 * conversion of texts to other regional settings. Example provides the base FormTexts, which
 * several tests change one field at a time. ExpectSame compares a read-back document field by
 * field. The last two tests feed the converted texts through RunForm to show that a run's values
 * and events stay equal bit for bit.
 */
#include "files/session_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "calc/run/run_session.h"
#include "files/session_settings.h"
#include "form/run_form.h"
#include "support/regional_settings_examples.h"

namespace torv::files {
namespace {

// Passed to InCurrentSettings and to RunForm::Run.
constexpr CivilDate kToday{2024, 6, 15};

const RegionalSettings kRussian{};
const RegionalSettings& kAmerican = testing::kAmericanSettings;

// Russian texts with a decimal comma, and two rows numbered 1 and 2.
FormTexts Example() {
    FormTexts s;
    s.settings = kRussian;
    s.count = "12";
    s.confirmedCount = 12;
    s.endDate = "31.12.2025";
    s.threshold = "5";
    s.rows = {{1, "12.01.2022", "14"}, {2, "03.04.2022", "22,5"}};
    return s;
}

// Compared field by field, so a failure names the field that differs.
void ExpectSame(const FormTexts& a, const FormTexts& b) {
    EXPECT_EQ(a.settings, b.settings);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.confirmedCount, b.confirmedCount);
    EXPECT_EQ(a.endDate, b.endDate);
    EXPECT_EQ(a.threshold, b.threshold);
    EXPECT_EQ(a.rows, b.rows);
}

TEST(SessionFormat, TheDocumentTheReadmeDescribes) {
    // Consecutive rows are written as two-element arrays, with no row number.
    EXPECT_EQ(SessionToJson(Example()),
              "{\n"
              "  \"format\": \"torv-session\",\n"
              "  \"version\": 1,\n"
              "  \"settings\": {\n"
              "    \"shortDateFormat\": \"dd.MM.yyyy\",\n"
              "    \"dateSeparator\": \".\",\n"
              "    \"timeSeparator\": \":\",\n"
              "    \"decimalSeparator\": \",\",\n"
              "    \"longTimeFormat\": \"H:mm:ss\",\n"
              "    \"am\": \"AM\",\n"
              "    \"pm\": \"PM\"\n"
              "  },\n"
              "  \"count\": \"12\",\n"
              "  \"confirmedCount\": 12,\n"
              "  \"endDate\": \"31.12.2025\",\n"
              "  \"threshold\": \"5\",\n"
              "  \"rows\": [\n"
              "    [\"12.01.2022\", \"14\"],\n"
              "    [\"03.04.2022\", \"22,5\"]\n"
              "  ]\n"
              "}\n");
}

TEST(SessionFormat, RoundTripsEveryTextExactly) {
    FormTexts odd = Example();
    odd.settings = kAmerican;
    // Spaces around the count must survive as they are.
    odd.count = " 2147483647 ";
    odd.confirmedCount = -3;
    odd.endDate = "кавычка \" и обратная черта \\ и\tтабуляция";
    // The length 16 keeps the embedded NUL: 3 bytes of "NUL", 1 NUL, then 6 Cyrillic letters of 2
    // bytes each.
    odd.threshold = std::string("NUL\0внутри", 16);
    // A huge table with few texts: rows far apart carry their numbers.
    odd.rows = {
        {1, "", "только значение"},    {2, "1/12/2022", ""},          {5, "a", "b"}, {6, "c", "d"},
        {2000000000, "далеко", "1e5"}, {2147483647, "последняя", "x"}};
    FormTexts none = Example();
    // No confirmed count and no rows, which must also round-trip.
    none.confirmedCount.reset();
    none.rows.clear();
    for (const FormTexts& s : {Example(), odd, none}) {
        const std::string json = SessionToJson(s);
        const auto back = SessionFromJson(json);
        ASSERT_TRUE(back.ok()) << back.error() << "\n" << json;
        ExpectSame(*back, s);
    }
    const std::string json = SessionToJson(odd);
    // Row 5 is written with its number and row 6 without, as the expected text shows.
    EXPECT_NE(json.find("[5, \"a\", \"b\"],\n    [\"c\", \"d\"]"), std::string::npos) << json;
}

TEST(SessionFormat, RefusesNewerAndDamagedDocuments) {
    const std::string good = SessionToJson(Example());
    // Replaces the first match in the good document and fails the test if there is none.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    const struct {
        std::string json;
        std::string message;
    } cases[] = {
        {replaced("\"version\": 1", "\"version\": 2"),
         "Файл сеанса записан более новой версией torv (формат версии 2), а эта версия читает "
         "сеансы формата версии 1: обновите torv"},
        {good.substr(0, good.size() / 2),
         "Файл сеанса поврежден: это не документ JSON (ошибка около байта " +
             std::to_string(good.size() / 2 + 1) + ")"},
        {"[1, 2]", "Файл сеанса поврежден: это не объект JSON"},
        {replaced("\"version\": 1", "\"version\": 1e400"),
         "Файл сеанса поврежден: в нем есть число вне допустимого диапазона"},
        {"{\"rows\": []}",
         "Это не файл сеанса torv: в нем нет отметки \"format\": \"torv-session\""},
        {replaced("\"version\": 1,", ""), "Файл сеанса поврежден: не указана версия формата"},
        {replaced("\"version\": 1", "\"version\": 0"),
         "Файл сеанса поврежден: неверная версия формата"},
        {replaced("\"version\": 1", "\"version\": \"1\""),
         "Файл сеанса поврежден: неверная версия формата"},
        {replaced("\"decimalSeparator\": \",\"", "\"decimalSeparator\": \",,\""),
         "Файл сеанса поврежден: разделитель \"decimalSeparator\" должен быть одним символом"},
        {replaced("    \"am\": \"AM\",\n", ""),
         "Файл сеанса поврежден: нет региональной настройки \"am\""},
        {replaced("\"threshold\": \"5\"", "\"threshold\": 5"),
         "Файл сеанса поврежден: нет текста поля \"threshold\""},
        {replaced("\"confirmedCount\": 12", "\"confirmedCount\": 2147483648"),
         "Файл сеанса поврежден: неверное подтвержденное количество вводных данных"},
        {replaced("[\"03.04.2022\", \"22,5\"]", "[1, \"03.04.2022\", \"22,5\"]"),
         "Файл сеанса поврежден: неверная запись 2 в списке строк"},
        {replaced("[\"03.04.2022\", \"22,5\"]", "[\"03.04.2022\", 22.5]"),
         "Файл сеанса поврежден: неверная запись 2 в списке строк"},
        {replaced("[\"03.04.2022\", \"22,5\"]", "[2147483648, \"a\", \"b\"]"),
         "Файл сеанса поврежден: неверная запись 2 в списке строк"},
        {replaced("[\"12.01.2022\", \"14\"]", "[\"12.01.2022\"]"),
         "Файл сеанса поврежден: неверная запись 1 в списке строк"},
        {replaced("\"rows\": [", "\"cells\": ["),
         "Файл сеанса поврежден: нет списка строк \"rows\""},
        // Texts longer than any field can usefully hold.
        {replaced("\"threshold\": \"5\"",
                  "\"threshold\": \"" + std::string((1 << 20) + 1, '7') + "\""),
         "Файл сеанса поврежден: текст поля \"threshold\" длиннее 1 МБ"},
        {replaced("\"22,5\"", "\"" + std::string((1 << 20) + 1, '2') + "\""),
         "Файл сеанса поврежден: в записи 2 списка строк текст длиннее 1 МБ"},
    };
    for (const auto& c : cases) {
        const auto read = SessionFromJson(c.json);
        ASSERT_FALSE(read.ok()) << c.json;
        EXPECT_EQ(read.error(), c.message) << c.json;
    }
    // A row after the last possible one cannot follow it.
    FormTexts last = Example();
    // The last possible row number, so that an unnumbered row after it would have to be
    // 2147483648.
    last.rows = {{2147483647, "a", "b"}};
    std::string json = SessionToJson(last);
    // Turns the closing bracket of the only row into a second, unnumbered row.
    json.replace(json.find("]\n  ]"), 1, "],\n    [\"c\", \"d\"]");
    EXPECT_EQ(SessionFromJson(json).error(),
              "Файл сеанса поврежден: неверная запись 2 в списке строк");
}

TEST(SessionFormat, SessionOrTable) {
    // A byte order mark and whitespace before the opening brace are skipped.
    EXPECT_TRUE(LooksLikeSession("\xEF\xBB\xBF \n{\"format\""));
    EXPECT_FALSE(LooksLikeSession("12.01.2022;14\n"));
    // Empty input is not a session.
    EXPECT_FALSE(LooksLikeSession(""));
}

// A session saved under one regional settings and opened under another runs
// the same: the same values, the same events, bit for bit.
TEST(SessionSettings, OpenedUnderOtherSettingsItRunsTheSame) {
    FormTexts typed;
    typed.settings = kRussian;
    typed.endDate = "31.12.2025";
    typed.threshold = "0,5";
    typed.rows = {{1, "12.01.2022", "14"},
                  {2, "03.04.2022 13:30", "22,5"},
                  {3, "19.06.2022", "0,1"},
                  {4, "28.09.2022", "17,000000000000004"},
                  {5, "15.12.2022 08:05:09", "31"},
                  {6, "02.03.2023", "-2,25E-3"},
                  {7, "11.05.2023", "8"}};
    const auto saved = SessionFromJson(SessionToJson(typed));
    ASSERT_TRUE(saved.ok());
    // Dates become M/d/yyyy with a 12-hour time, and decimal commas become points. All 17 digits
    // of 17.000000000000004 are kept.
    const FormTexts opened = InCurrentSettings(*saved, kAmerican, kToday);
    EXPECT_EQ(opened.settings, kAmerican);
    EXPECT_EQ(opened.endDate, "12/31/2025");
    EXPECT_EQ(opened.threshold, "0.5");
    EXPECT_EQ(opened.rows[1].date, "4/3/2022 1:30:00 PM");
    EXPECT_EQ(opened.rows[3].value, "17.000000000000004");

    auto run = [](const FormTexts& s) {
        // Each call gets its own form and session.
        RunForm form(s.settings, RunSessionOptions{.threads = 1});
        form.WriteTableHeaders();
        FormTexts confirmed = s;
        // Every row counts as confirmed, so the run reads all of them.
        confirmed.confirmedCount = static_cast<int32_t>(s.rows.size());
        form.SetTexts(confirmed);
        form.Run(kToday);
        return form.Session().Record();
    };
    const auto before = run(typed);
    const auto after = run(opened);
    ASSERT_EQ(before->rows.size(), after->rows.size());
    for (std::size_t i = 0; i < before->rows.size(); ++i) {
        EXPECT_EQ(std::bit_cast<uint64_t>(before->rows[i].dateTime),
                  std::bit_cast<uint64_t>(after->rows[i].dateTime));
        EXPECT_EQ(std::bit_cast<uint64_t>(before->rows[i].value),
                  std::bit_cast<uint64_t>(after->rows[i].value));
    }
    // The threshold "0,5" under Russian settings and "0.5" under American settings must give the
    // same value.
    EXPECT_EQ(before->threshold, after->threshold);
    ASSERT_FALSE(before->events.empty());
    ASSERT_EQ(before->events.size(), after->events.size());
    for (std::size_t p = 0; p < before->events.size(); ++p) {
        EXPECT_EQ(before->events[p].day, after->events[p].day);
        EXPECT_EQ(std::bit_cast<uint64_t>(before->events[p].total),
                  std::bit_cast<uint64_t>(after->events[p].total));
    }
}

TEST(SessionSettings, TextsThatDoNotConvertStayAsTyped) {
    FormTexts typed;
    typed.settings = kRussian;
    typed.endDate = "конец года";
    // 31 February, "abc" and empty texts do not parse, so they are left as typed; only the third
    // row is converted.
    typed.threshold = "1E999999";  // beyond every range: the run reports it
    typed.rows = {{1, "31.02.2022", "abc"}, {2, "", ""}, {3, "12.01.2022", "1,5"}};
    const FormTexts opened = InCurrentSettings(typed, kAmerican, kToday);
    EXPECT_EQ(opened.endDate, "конец года");
    EXPECT_EQ(opened.threshold, "1E999999");
    EXPECT_EQ(opened.rows[0], (FormRow{1, "31.02.2022", "abc"}));
    EXPECT_EQ(opened.rows[1], (FormRow{2, "", ""}));
    EXPECT_EQ(opened.rows[2], (FormRow{3, "1/12/2022", "1.5"}));
    // Under the same settings nothing is touched, not even "1,50".
    typed.rows[2].value = "1,50";
    // With equal settings, no text is reformatted.
    EXPECT_EQ(InCurrentSettings(typed, kRussian, kToday).rows[2].value, "1,50");
}

}  // namespace
}  // namespace torv::files
