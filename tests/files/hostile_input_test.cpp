// Files made to cost far more than their size are refused by what gives
// them away, with a message that says what: rows that repeat their number,
// nesting beyond what a workbook or a session has, numbers at the end of
// the integers, sizes known before a read. Their time and memory are
// measured by torv-hostile-bench, not here.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/file_bytes.h"
#include "files/file_messages.h"
#include "files/import/column_guess.h"
#include "files/import/event_table.h"
#include "files/import/event_values.h"
#include "files/import/workbook.h"
#include "files/session_file.h"
#include "files/session_format.h"
#include "support/hostile_files.h"

namespace torv::files {
namespace {

namespace fs = std::filesystem;
using namespace torv::testing;

// Default regional settings with a fixed today, shared by every ReadEventTable call here.
const TextContext kRussian{RegionalSettings{}, CivilDate{2024, 6, 15}};

// ReadEventTable reports a workbook's error after the kTableNotImported prefix; this builds that
// expected text.
std::string Refusal(const std::string& message) {
    return std::string(kTableNotImported) + message;
}

// Fixture giving each test a folder under the system temp directory named with the process id;
// SetUp creates it and TearDown removes it with all it holds, so files from one test are gone
// before the next.
class TemporaryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("torv-hostile-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The ofstream is a temporary, so it is flushed and closed at the end of its statement, before
    // the path is returned and read.
    fs::path Written(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }

    fs::path dir_;
};

TEST(HostileWorkbooks, RefusedByWhatGivesThemAway) {
    // Expected ReadWorkbook error when a sheet repeats row number 2.
    const std::string repeatedRow =
        "файл поврежден: строка 2 листа записана после строки 2 (строки листа идут по "
        "возрастанию)";
    const std::string tooDeep = " слишком глубокая вложенность XML в части книги «";
    // The row-number cases mark the bounds: 0, the int64_t maximum and anything past it get the
    // invalid-number message quoting them, while 2147483647 is accepted and a row after it makes
    // the sheet too long.
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"10,240 merges over 20,005 rows all numbered 2", MergesOverRows("2"), repeatedRow},
        {"a long merged header over 1,000 rows numbered 2", LongMergedHeader(1000, "2"),
         repeatedRow},
        {"a long merged header over 4,000 rows numbered 2", LongMergedHeader(4000, "2"),
         repeatedRow},
        {"a row numbered before the one above it",
         XlsxWith("<worksheet><sheetData>" + XlsxDataRow("7") + XlsxDataRow("3") +
                  "</sheetData></worksheet>"),
         "файл поврежден: строка 3 листа записана после строки 7 (строки листа идут по "
         "возрастанию)"},
        {"10^7 nested elements in a sheet", NestedXlsx(10'000'000),
         "слишком глубокая вложенность XML в части книги «xl/worksheets/sheet1.xml»: больше 256 "
         "уровней"},
        {"10^7 nested elements in a spreadsheet's content", NestedOds(10'000'000),
         "слишком глубокая вложенность XML в части книги «content.xml»: больше 256 уровней"},
        {"the last int64_t row, then a row without a number",
         RowNumberOverflow("9223372036854775807"),
         "файл поврежден: неверный номер строки листа «9223372036854775807»"},
        {"a row number beyond int64_t", RowNumberOverflow("9223372036854775808"),
         "файл поврежден: неверный номер строки листа «9223372036854775808»"},
        {"the last row a sheet may have, then one more", RowNumberOverflow("2147483647"),
         "файл поврежден: в листе больше 2147483647 строк"},
        {"row 0", RowNumberOverflow("0"), "файл поврежден: неверный номер строки листа «0»"},
    };
    // Each file is read twice, directly and through ReadEventTable, which must give the same
    // message behind the table prefix.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadWorkbook(c.bytes, "").error(), c.message);
        EXPECT_EQ(ReadEventTable(c.bytes, kRussian).error(), Refusal(c.message));
    }
}

TEST(HostileWorkbooks, NestingIsReadTo256Levels) {
    // The worksheet and its sheetData are two levels of the 256.
    EXPECT_TRUE(ReadWorkbook(NestedXlsx(254), "").ok());
    // One more nested element gives 257 levels, the first depth refused.
    EXPECT_EQ(ReadWorkbook(NestedXlsx(255), "").error(),
              "слишком глубокая вложенность XML в части книги «xl/worksheets/sheet1.xml»: больше "
              "256 уровней");
}

TEST(HostileWorkbooks, MergesReachEachHeaderCellOnce) {
    // One merge of ten rows and 1,024 columns, from a header of 4,096
    // characters, over 1,000 rows in order: spread over the ten rows only.
    const auto read = ReadWorkbook(LongMergedHeader(1000, nullptr), "");
    ASSERT_TRUE(read.ok()) << read.error();
    const FileCells& table = read->table;
    const std::string header(4096, 'Z');
    // The merge reaches the last allowed column, kColumnsAtMost, in the first row.
    ASSERT_EQ(table.rows[0].size(), kColumnsAtMost);
    EXPECT_EQ(table.rows[0][kColumnsAtMost - 1].text, header);
    // The data cells of the rows it covers stay what they are.
    EXPECT_EQ(table.lines[9], 10);
    EXPECT_EQ(table.rows[9][0].text, "43529");
    EXPECT_EQ(table.rows[9][2].text, header);
    // Row index 10 lies past the merge and keeps only its own two cells.
    EXPECT_EQ(table.rows[10].size(), 2u);

    // 10,240 merges of the same cells over 20,005 rows in order: as one.
    const auto many = ReadWorkbook(MergesOverRows(nullptr), "");
    ASSERT_TRUE(many.ok()) << many.error();
    EXPECT_EQ(many->table.rows[9][kColumnsAtMost - 1].text, "Заголовок");
    // The copies of one merge add no cells: row index 10, below its rows, still holds two.
    EXPECT_EQ(many->table.rows[10].size(), 2u);
    EXPECT_EQ(many->table.rowCount, 20006);

    // Overlapping merges: a cell takes the text of the first merge over it,
    // and a cell with a text of its own keeps it.
    const std::string overlapping = XlsxWith(
        "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>x</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t>y</t></is></c></row>" +
        XlsxDataRow(nullptr) +
        "</sheetData><mergeCells><mergeCell ref=\"A1:C1\"/><mergeCell ref=\"B1:E2\"/>"
        "<mergeCell ref=\"A1:C1\"/><mergeCell ref=\"A1:F1\"/></mergeCells></worksheet>");
    const auto merged = ReadWorkbook(overlapping, "");
    ASSERT_TRUE(merged.ok()) << merged.error();
    std::vector<std::string> first, second;
    for (const auto& cell : merged->table.rows[0]) first.push_back(cell.text);
    for (const auto& cell : merged->table.rows[1]) second.push_back(cell.text);
    // Traced per cell: A1 and B1 keep x and y; C1 takes x from A1:C1, the first merge over it; D1
    // and E1 take y from B1:E2; F1 is reached only by A1:F1 and takes x. The repeated A1:C1
    // changes nothing.
    EXPECT_EQ(first, (std::vector<std::string>{"x", "y", "x", "y", "y", "x"}));
    // In row 2, A2 and B2 keep their data, and C2 to E2 take y from B1:E2, the only merge reaching
    // them.
    EXPECT_EQ(second, (std::vector<std::string>{"43529", "1", "y", "y", "y"}));
}

// A row repeated 1,000 times whose first cell spans four columns: all 1,000 rows are kept, but the
// span's text is copied into the covered cells of the first ten only, as with xlsx merges, so row
// index 10 holds the single cell.
TEST(HostileWorkbooks, OdsSpansRepeatOnlyInTheHeaderRows) {
    const auto read = ReadWorkbook(
        OdsWith("<office:document-content><office:body><office:spreadsheet><table:table "
                "table:name=\"Лист1\"><table:table-row table:number-rows-repeated=\"1000\">"
                "<table:table-cell office:value-type=\"string\" "
                "table:number-columns-spanned=\"4\"><text:p>Шапка</text:p></table:table-cell>"
                "<table:covered-table-cell table:number-columns-repeated=\"3\"/>"
                "</table:table-row></table:table></office:spreadsheet></office:body>"
                "</office:document-content>"),
        "");
    ASSERT_TRUE(read.ok()) << read.error();
    const FileCells& table = read->table;
    ASSERT_EQ(table.rows.size(), 1000u);
    EXPECT_EQ(table.rows[9].size(), 4u);
    EXPECT_EQ(table.rows[9][3].text, "Шапка");
    EXPECT_EQ(table.rows[10].size(), 1u);
    // The last repeated copy still records its own line, 1000.
    EXPECT_EQ(table.lines[999], 1000);
}

using HostileFiles = TemporaryFolder;

TEST_F(HostileFiles, SessionsNestedOrLargeAreRefused) {
    // Nesting past the three levels a session has is refused, so even 10 MiB of brackets gets the
    // nesting message rather than one about size or syntax.
    const struct {
        const char* name;
        std::string json;
        const char* message;
    } cases[] = {
        {"10 MB of brackets in a session's rows", "{\"rows\":" + Brackets(10 << 20),
         "Файл сеанса поврежден: вложенность JSON глубже 3 уровней, а в сеансе их не больше"},
        {"a row inside a row", "{\"rows\": [[[\"a\", \"b\"]]]}",
         "Файл сеанса поврежден: вложенность JSON глубже 3 уровней, а в сеансе их не больше"},
        // Three levels are a session's own: refused for what it lacks.
        {"rows three levels deep", "{\"rows\": [[\"a\", \"b\"]]}",
         "Это не файл сеанса torv: в нем нет отметки \"format\": \"torv-session\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SessionFromJson(c.json).error(), c.message);
    }
    // A session file is refused by its size, read or opened.
    EXPECT_EQ(ReadSessionFile(Written("brackets.torv", Brackets(50 << 20))).error(),
              "Файл «brackets.torv» слишком велик (50 МБ): читаются файлы до 4 МБ");
    // The limit is checked on bytes already in memory too; 5 MiB of brackets plus one brace is
    // reported as 6 МБ, so the size in megabytes is rounded up.
    EXPECT_EQ(SessionFromFileBytes(dir_ / "opened.torv", "{" + Brackets(5 << 20)).error(),
              "Файл «opened.torv» слишком велик (6 МБ): читаются файлы до 4 МБ");
    // A session of the largest size is read, and refused for what it holds.
    EXPECT_EQ(ReadSessionFile(Written("largest.torv", "{" + std::string((4 << 20) - 2, ' ') + "}"))
                  .error(),
              "Это не файл сеанса torv: в нем нет отметки \"format\": \"torv-session\"");
}

TEST_F(HostileFiles, SizesKnownBeforehandAreRefusedBeforeAnyRead) {
    const fs::path sparse = dir_ / "sparse.csv";
    { std::ofstream(sparse, std::ios::binary); }
    // The file gets kSparseFileBytes by resizing an empty file, so its size is there without its
    // bytes being written.
    fs::resize_file(sparse, kSparseFileBytes);
    // The size in the message is the file's: known, not read.
    EXPECT_EQ(ReadFileBytes(sparse).error(),
              "Файл «sparse.csv» слишком велик (10240 МБ): читаются файлы до 256 МБ");
    // With a 2 MiB limit, one byte more is refused and reported as 3 МБ, rounded up, while exactly
    // 2 MiB is read.
    EXPECT_EQ(ReadFileBytes(Written("two.csv", std::string((2 << 20) + 1, 'x')), 2 << 20).error(),
              "Файл «two.csv» слишком велик (3 МБ): читаются файлы до 2 МБ");
    EXPECT_TRUE(ReadFileBytes(Written("exact.csv", std::string(2 << 20, 'x')), 2 << 20).ok());
}

// Every error code from 1 to 199 must yield text without Latin letters.
TEST(Messages, EverySystemErrorIsRussian) {
    for (int error = 1; error < 200; ++error) {
        const std::string text = SystemErrorText(error);
        SCOPED_TRACE(error);
        EXPECT_EQ(text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
                  std::string::npos)
            << text;
    }
    // Named codes with their exact texts; EBUSY has its own wording on Windows, and a code with no
    // text gives its number.
    const struct {
        int error;
        const char* text;
    } named[] = {
        {ENXIO, "нет такого устройства, или у канала нет читающей стороны"},
        {ELOOP, "в пути слишком много символических ссылок или ссылка ведет сама на себя"},
        {ENAMETOOLONG, "слишком длинное имя"},
        {EEXIST, "файл уже существует"},
        {EFBIG, "файл слишком велик для этой файловой системы"},
#ifdef _WIN32
        {EBUSY, "файл открыт в другой программе"},
#else
        {EBUSY, "файл или устройство заняты"},
#endif
        {9999, "системная ошибка 9999"},
    };
    for (const auto& n : named) EXPECT_EQ(SystemErrorText(n.error), n.text);
}

// Up to ten items are joined by commas with «и» before the last; beyond ten, the first ten are
// named and the rest counted with the noun in the form its number takes, as in 1 столбец and 1014
// листов.
TEST(Messages, ListsNameTenItemsAndCountTheRest) {
    const auto items = [](int n) {
        std::vector<std::string> list;
        for (int i = 1; i <= n; ++i) list.push_back(std::to_string(i));
        return list;
    };
    EXPECT_EQ(ListInMessage(items(1), nouns::kColumn), "1");
    EXPECT_EQ(ListInMessage(items(3), nouns::kColumn), "1, 2 и 3");
    EXPECT_EQ(ListInMessage(items(10), nouns::kColumn), "1, 2, 3, 4, 5, 6, 7, 8, 9 и 10");
    EXPECT_EQ(ListInMessage(items(11), nouns::kColumn),
              "1, 2, 3, 4, 5, 6, 7, 8, 9, 10 и еще 1 столбец");
    EXPECT_EQ(ListInMessage(items(1024), nouns::kSheet, ", "),
              "1, 2, 3, 4, 5, 6, 7, 8, 9, 10 и еще 1014 листов");
    // Quoting counts characters, not bytes: 41 ASCII letters are cut to 40 with an ellipsis, while
    // 40 Cyrillic letters, 80 bytes in UTF-8, are kept whole.
    EXPECT_EQ(QuotedInMessage(std::string(41, 'a')), "«" + std::string(40, 'a') + "…»");
    EXPECT_EQ(QuotedInMessage("ДатаДатаДатаДатаДатаДатаДатаДатаДатаДата"),
              "«ДатаДатаДатаДатаДатаДатаДатаДатаДатаДата»");

    // 1,024 columns named as values: the message names ten of them.
    std::string csv = "Дата";
    // The header has 1,024 columns, Дата and then 1,023 named Дата и значение; the data row has a
    // date and 1,023 empty cells.
    for (int c = 1; c < 1024; ++c) csv += ";Дата и значение";
    csv += "\n05.03.2019" + std::string(1023, ';') + "\n";
    std::string quoted, listed = "1 «Дата»";
    // listed numbers the first ten of all 1,024 columns, leaving 1014 counted; quoted names ten of
    // the 1,023 value-like columns, leaving 1013.
    for (int c = 2; c <= 10; ++c) listed += ", " + std::to_string(c) + " «Дата и значение»";
    for (int c = 1; c <= 10; ++c) quoted += std::string(c > 1 ? ", " : "") + "«Дата и значение»";
    EXPECT_EQ(ReadEventTable(csv, kRussian).error(),
              Refusal("значения событий могут быть в столбцах " + quoted +
                      " и еще 1013 столбцов\nСтолбцы: " + listed + " и еще 1014 столбцов"));
}

TEST(ReadEvents, ATimeAloneIsOnDayZeroAsTyped) {
    // As the window reads "00:00:00" typed into the input table, whatever
    // the file's kind: the first row is an event, not a header.
    const auto csv = ReadEventTable("00:00:00,1\n12:00,2\n01.01.2000,3\n", kRussian);
    ASSERT_TRUE(csv.ok()) << csv.error();
    ASSERT_EQ(csv->rows.size(), 3u);
    EXPECT_FALSE(csv->header);
    // A time alone is a fraction of day zero: 00:00:00 is 0 and 12:00 is half a day, 0.5; because
    // the first row reads as an event, header stays false.
    EXPECT_EQ(csv->rows[0].values.dateTime, 0.0);
    EXPECT_EQ(csv->rows[1].values.dateTime, 0.5);
    EXPECT_EQ(csv->rows[2].values.dateTime, 36526.0);
    // An hour of 25 is refused by ReadEventDate with the bare reason, without the table prefix.
    EXPECT_EQ(ReadEventDate("25:00", kRussian).error(), "такой даты или времени нет");
}

}  // namespace
}  // namespace torv::files
