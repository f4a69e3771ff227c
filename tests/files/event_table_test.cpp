/*
 * Tests ReadEventTable on raw file bytes: the separator, header and encoding it detects, the date
 * and value texts it writes for each row in the notation of the given regional settings, and the
 * whole-file refusals it returns with the bad lines named. Each accepted text is parsed back with
 * ParseDateText and ParseNumberText, so the cells must hold what the run reads. Values are also
 * checked to come back bit for bit, and a table longer than a run reads is refused with the run's
 * own message.
 */
#include "files/import/event_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/base/run_limits.h"
#include "support/regional_settings_examples.h"
#include "text/capacity_text.h"
#include "text/text_conversions.h"

namespace torv::files {
namespace {

// Fixed date passed as the context's today to both ReadEventTable and ParseDateText, so reading
// and parsing back see the same day.
constexpr CivilDate kToday{2024, 6, 15};

// dd.MM.yyyy, H:mm:ss, decimal comma.
const RegionalSettings kRussian{};
// Month-first settings from the shared test examples, used where date order and decimal separator
// must differ from kRussian.
const RegionalSettings& kAmerican = testing::kAmericanSettings;

// Builds UTF-16 little-endian bytes: the FF FE byte order mark, then each character followed by a
// zero byte. It is only right for ASCII input, since each char becomes one code unit;
// "Date\tValue" becomes 22 bytes with the mark.
std::string Utf16Le(std::string_view ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// Expected texts of one row, in the notation of the case's settings.
struct Row {
    std::string date;
    std::string value;
};

// One file that must be read, with what detection must find. settings is a reference, so each case
// is bound to kRussian or kAmerican, which live for the whole program; encoding defaults to plain
// UTF-8 for cases that don't name one.
struct AcceptedCase {
    const char* name;
    std::string bytes;
    const RegionalSettings& settings;
    std::vector<Row> rows;
    char separator;
    bool header;
    TextEncoding encoding = TextEncoding::Utf8;
};

TEST(ReadEventTable, FillsTheCellsWithTextsTheRunReadsBackToTheFilesValues) {
    // Each case also shows a notation the reader must accept: in the second, 01-07-22 becomes
    // 01.07.2022 and 1e3 becomes 1000; in the last, 0.1000000000000000055511151231257827 reads as
    // the double nearest 0.1 and is written back as its shortest digits, 0,1.
    const AcceptedCase cases[] = {
        {"comma, ISO dates, decimal point, header",
         "date,value\n2022-01-12,14.5\n2022-04-03T08:30,22\n2022-06-19 17:05:09,-0.125\n",
         kRussian,
         {{"12.01.2022", "14,5"}, {"03.04.2022 8:30:00", "22"}, {"19.06.2022 17:05:09", "-0,125"}},
         ',',
         true},
        {"semicolon, local dates, decimal comma, no header, CR LF",
         "12.01.2022;14,5\r\n3.4.2022;22\r\n19/06/2022;9\r\n01-07-22;1e3\r\n",
         kRussian,
         {{"12.01.2022", "14,5"},
          {"03.04.2022", "22"},
          {"19.06.2022", "9"},
          {"01.07.2022", "1000"}},
         ';',
         false},
        {"tab, digit groups with blanks and no-break spaces",
         "12.01.2022\t1 234,5\n13.01.2022\t1\xC2\xA0"
         "234\xC2\xA0"
         "567.25\n14.01.2022\t 7 \n",
         kRussian,
         {{"12.01.2022", "1234,5"}, {"13.01.2022", "1234567,25"}, {"14.01.2022", "7"}},
         '\t',
         false},
        {"quoted fields: separator, doubled quote, blanks kept inside",
         "\"Дата события\",\"Значение, шт.\"\n\"12.01.2022\",\"14,5\"\n\" 13.01.2022 \",\"2\"\n",
         kRussian,
         {{"12.01.2022", "14,5"}, {"13.01.2022", "2"}},
         ',',
         true},
        {"header names the columns in another order and case",
         "Номер;ЗНАЧЕНИЕ;Примечание;ДАТА\n1;14,5;\"a;b\";12.01.2022\n2;7;\"\"\"x\"\"\";2022-01-"
         "13\n",
         kRussian,
         {{"12.01.2022", "14,5"}, {"13.01.2022", "7"}},
         ';',
         true},
        {"UTF-8 byte order mark, blank lines skipped",
         "\xEF\xBB\xBF\nДата;Значение\n\n12.01.2022;14\n   \n13.01.2022;15\n",
         kRussian,
         {{"12.01.2022", "14"}, {"13.01.2022", "15"}},
         ';',
         true,
         TextEncoding::Utf8WithBom},
        {"Windows-1251 header",
         "\xC4\xE0\xF2\xE0;\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5\r\n12.01.2022;14,5\r\n",
         kRussian,
         {{"12.01.2022", "14,5"}},
         ';',
         true,
         TextEncoding::Windows1251},
        {"UTF-16 with its byte order mark",
         Utf16Le("Date\tValue\r\n2022-01-12\t3.25\r\n"),
         kRussian,
         {{"12.01.2022", "3,25"}},
         '\t',
         true,
         TextEncoding::Utf16},
        {"month first for American settings, texts in their notation",
         "1/12/2022,14.5\n4.3.2022,\"22,5\"\n2022-06-19T13:30,9\n",
         kAmerican,
         {{"1/12/2022", "14.5"}, {"4/3/2022", "22.5"}, {"6/19/2022 1:30:00 PM", "9"}},
         ',',
         false},
        {"last line without its end, CR line ends",
         "12.01.2022;1\r13.01.2022;2",
         kRussian,
         {{"12.01.2022", "1"}, {"13.01.2022", "2"}},
         ';',
         false},
        {"a header of texts that name nothing",
         "Когда;Сколько\n12.01.2022;1\n",
         kRussian,
         {{"12.01.2022", "1"}},
         ';',
         true},
        {"shortest digits that give back the file's double",
         "2022-01-12,0.1000000000000000055511151231257827\n2022-01-13,1.7067771653367919e-7\n",
         kRussian,
         {{"12.01.2022", "0,1"}, {"13.01.2022", "1,7067771653367919E-7"}},
         ',',
         false},
    };
    // Each case is traced by name so a failing expectation shows which file it came from.
    for (const AcceptedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TextContext context{c.settings, kToday};
        const auto read = ReadEventTable(c.bytes, context);
        // Stops this case on failure, since the read-> accesses below need a value; the error text
        // is printed.
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(read->separator, c.separator);
        EXPECT_EQ(read->header, c.header);
        EXPECT_EQ(read->encoding, c.encoding);
        // Sizes must match before both vectors are indexed by the same i.
        ASSERT_EQ(read->rows.size(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            // Rows are reported from 1 in failure messages.
            EXPECT_EQ(read->rows[i].date, c.rows[i].date) << "row " << i + 1;
            EXPECT_EQ(read->rows[i].value, c.rows[i].value) << "row " << i + 1;
            // What the run will read is what the file holds.
            EXPECT_NO_THROW(ParseDateText(read->rows[i].date, c.settings, kToday));
            EXPECT_NO_THROW(ParseNumberText(read->rows[i].value, c.settings));
        }
    }
}

// Writes 301 values with 26 significant digits each and checks that parsing each stored text gives
// the identical 64-bit pattern, so rounding to shortest digits loses no bit for these values.
TEST(ReadEventTable, ValuesReadBackBitForBit) {
    // Values whose shortest digits need all 17, and one at the edge of the
    // double range.
    std::string file;
    std::vector<double> values;
    // Fixed seed, so the same values are made on every run.
    uint64_t state = 0x2545F4914F6CDD1Dull;
    for (int i = 0; i < 300; ++i) {
        // Shift-and-xor step updating the 64-bit state; the comma operator runs the three updates
        // in order.
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        // The shift clears the top two bits, so the sign is positive and the exponent field stays
        // below 0x400, and the OR sets exponent bits 0x300: each value is a finite normal double
        // from 2^-255 up to just under 2.
        const double v = std::bit_cast<double>((state >> 2) | 0x3000000000000000ull);
        // Odd indexes are negated, so both signs are covered.
        values.push_back(i % 2 ? -v : v);
    }
    // Largest finite double, where a reading that rounds up would overflow.
    values.push_back(1.7976931348623157e308);
    for (const double v : values) {
        char buffer[64];
        // %.25e prints 26 significant digits with a decimal point, which the reader must accept
        // even under kRussian's decimal comma.
        std::snprintf(buffer, sizeof buffer, "%.25e", v);  // more digits than needed
        file += "2022-01-12;" + std::string(buffer) + "\n";
    }
    const auto read = ReadEventTable(file, {kRussian, kToday});
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_EQ(read->rows.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The stored text is in kRussian notation, so it is parsed back with the same settings.
        const auto back = static_cast<double>(ParseNumberText(read->rows[i].value, kRussian));
        ASSERT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(values[i]))
            << read->rows[i].value;
    }
}

// One file that must be refused, with the full error text expected.
struct RefusedCase {
    const char* name;
    std::string bytes;
    std::string message;
};

TEST(ReadEventTable, RefusesTheWholeFileNamingTheBadLines) {
    std::string tenLines = "Дата;Значение\n";
    for (int line = 2; line <= 10; ++line) {
        tenLines += line == 7 ? "31.02.2022;5\n" : "0" + std::to_string(line - 1) + ".01.2022;5\n";
    }
    // Closing advice appended to every refusal that names bad lines; refusals about the file as a
    // whole, the last five cases, end without it.
    const std::string hint =
        "\nДаты читаются в виде 2022-01-12 или 12.01.2022, значения — с точкой или запятой перед "
        "дробной частью";
    std::string manyBad;
    for (int line = 1; line <= 8; ++line) manyBad += "12.01.2022;x" + std::to_string(line) + "\n";
    const RefusedCase cases[] = {
        {"a bad row at line 7 of 10", tenLines,
         "Таблица не импортирована: 1 строка не читается\nстрока 7: «31.02.2022» — такой даты "
         "или времени нет" +
             hint},
        {"the first five bad lines named, the rest counted", "12.01.2022;1\n" + manyBad,
         "Таблица не импортирована: 8 строк не читаются\nстрока 2: «x1» — не число\nстрока 3: "
         "«x2» — не число\nстрока 4: «x3» — не число\nстрока 5: «x4» — не число\nстрока 6: «x5» "
         "— не число\nи еще 3 строки" +
             hint},
        {"kinds of bad cells",
         "12.01.2022;1\n12.13.2022;1\n2022/01/12 x;2\n;3\n12.01.2022;\n12.01.2022;1e999\n"
         "12.01.2022;1,2,3\n",
         "Таблица не импортирована: 6 строк не читаются\nстрока 2: «12.13.2022» — такой даты или "
         "времени нет\nстрока 3: «2022/01/12 x» — такой даты или времени нет\nстрока 4: «» — нет "
         "даты\nстрока 5: «» — нет значения\nстрока 6: «1e999» — число вне допустимого "
         "диапазона\nи еще 1 строка" +
             hint},
        {"lines counted inside a quoted field", "12.01.2022;1\n13.01.2022;\"1\n2\"\n14.01.2022;x\n",
         "Таблица не импортирована: 2 строки не читаются\nстрока 2: «1\n2» — не число\nстрока "
         "4: «x» — не число" +
             hint},
        {"a row without the value column", "12.01.2022;1\n13.01.2022\n",
         "Таблица не импортирована: 1 строка не читается\nстрока 2: нет столбца значения" + hint},
        {"a quote left open", "12.01.2022;1\n\"13.01.2022;2\n14.01.2022;3\n",
         "Таблица не импортирована: 1 строка не читается\nстрока 2: кавычка не закрыта до конца "
         "файла" +
             hint},
        {"a stray quote", "12.01.2022;1\n13.01.2022;\"2\"x\n",
         "Таблица не импортирована: 1 строка не читается\nстрока 2: кавычки не на своих местах" +
             hint},
        {"empty file", "",
         "Таблица не импортирована: в ней не найдено двух столбцов, даты и значения, разделенных "
         "табуляцией, точкой с запятой или запятой"},
        {"one column", "12.01.2022\n13.01.2022\n",
         "Таблица не импортирована: в ней не найдено двух столбцов, даты и значения, разделенных "
         "табуляцией, точкой с запятой или запятой"},
        {"a header alone", "Дата;Значение\n",
         "Таблица не импортирована: в ней нет ни одной строки с датой и значением"},
        {"not a text file", std::string("12.01.2022;1\n\0\x01", 15),
         "Таблица не импортирована: это не текстовый файл (в нем есть нулевые байты)"},
        {"neither UTF-8 nor Windows-1251", "12.01.2022;1\n\x98\n",
         "Таблица не импортирована: текст файла не в кодировке UTF-8 и не в Windows-1251"},
    };
    // Every case uses kRussian settings; the case name is printed with each failure.
    for (const RefusedCase& c : cases) {
        const auto read = ReadEventTable(c.bytes, {kRussian, kToday});
        ASSERT_FALSE(read.ok()) << c.name;
        EXPECT_EQ(read.error(), c.message) << c.name;
    }
}

TEST(ReadEventTable, MoreRowsThanARunReadsAreRefusedWithTheRunsMessage) {
    std::string million = "Дата;Значение\n";
    // Each data row is 15 bytes; reserving up front avoids regrowing the string a million times.
    million.reserve(14 + 1000000 * 15);
    for (int i = 0; i < 1000000; ++i) million += "12.01.2022;1,5\n";
    const auto read = ReadEventTable(million, {kRussian, kToday});
    ASSERT_FALSE(read.ok());
    // The expected text comes from TooManyInputRowsText with the run's capacity, so the import and
    // the run refuse with one message.
    EXPECT_EQ(read.error(), TooManyInputRowsText(1000000, kInputCapacity));
}

}  // namespace
}  // namespace torv::files
