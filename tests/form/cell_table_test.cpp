/*
 * Tests CellTable, whose stored cells are kept apart from its row count. Cells can be written and
 * read at any index, unwritten cells read empty, and texts past the current count show again once
 * the count grows. SetRowCount keeps at least one row and drops the fixed header row for good once
 * the count falls to one or below. Listeners added with AddListener hear each cell write and each
 * real change of row count until they are removed.
 */
#include "form/cell_table.h"

#include <gtest/gtest.h>

namespace torv {
namespace {

TEST(CellTable, NeverWrittenCellsReadEmptyAnywhere) {
    CellTable t(2, 5);
    EXPECT_EQ(t.Cell(0, 0), "");
    // A cell at column 1 and row INT32_MAX, and one at a column past the two, both read empty;
    // reading stores nothing.
    EXPECT_EQ(t.Cell(1, 2147483647), "");
    EXPECT_EQ(t.Cell(5, 1), "");
    EXPECT_EQ(t.StoredRowCount(), 0u);
}

TEST(CellTable, TextsBeyondTheRowCountAreKeptAndShowLater) {
    CellTable t(2, 5);
    // A row far past the count of 5 is stored anyway.
    t.SetCell(1, 2000000000, "far");
    t.SetCell(0, 4, "four");
    t.SetRowCount(3);
    EXPECT_EQ(t.Cell(0, 4), "four");
    t.SetRowCount(2147483647);
    EXPECT_EQ(t.RowCount(), 2147483647);
    EXPECT_EQ(t.Cell(1, 2000000000), "far");
    EXPECT_EQ(t.Cell(0, 4), "four");
    EXPECT_EQ(t.StoredRowCount(), 2u);
    // Stored rows come back in ascending order, not in the order they were written.
    EXPECT_EQ(t.StoredRows(), (std::vector<int32_t>{4, 2000000000}));
}

struct RowCountCase {
    int32_t value;
    int32_t rowCount;
    int32_t fixedRows;
};

class RowCountRule : public ::testing::TestWithParam<RowCountCase> {};

TEST_P(RowCountRule, FromTheStartState) {
    const auto& c = GetParam();
    CellTable t(2, 5, 1);
    t.SetRowCount(c.value);
    EXPECT_EQ(t.RowCount(), c.rowCount);
    EXPECT_EQ(t.FixedRows(), c.fixedRows);
}

// 0, -7 and INT32_MIN all become one row, and any count of 1 or less leaves no fixed row; a count
// of 2 keeps it.
INSTANTIATE_TEST_SUITE_P(Values, RowCountRule,
                         ::testing::Values(RowCountCase{5, 5, 1}, RowCountCase{13, 13, 1},
                                           RowCountCase{2, 2, 1}, RowCountCase{1, 1, 0},
                                           RowCountCase{0, 1, 0}, RowCountCase{-7, 1, 0},
                                           RowCountCase{INT32_MIN, 1, 0},
                                           RowCountCase{500000001, 500000001, 1}));

TEST(CellTable, HeaderRowDroppedForGood) {
    CellTable t(2, 5, 1);
    t.SetCell(0, 0, "header");
    t.SetRowCount(0);
    EXPECT_EQ(t.FixedRows(), 0);
    // Raising the count afterwards does not bring the fixed row back, and the header text stays
    // stored.
    t.SetRowCount(4);
    EXPECT_EQ(t.RowCount(), 4);
    EXPECT_EQ(t.FixedRows(), 0);
    EXPECT_EQ(t.Cell(0, 0), "header");
}

TEST(CellTable, ListenerHearsEveryKindOfChange) {
    CellTable t(1, 5);
    std::vector<CellTable::Change> seen;
    int others = 0;
    const int id = t.AddListener([&](CellTable::Change c) { seen.push_back(c); });
    const int other = t.AddListener([&](CellTable::Change) { ++others; });
    t.SetCell(0, 1, "x");
    t.SetRowCount(5);  // equal: nothing
    t.SetRowCount(6);
    EXPECT_EQ(seen, (std::vector<CellTable::Change>{CellTable::Change::Cell,
                                                    CellTable::Change::RowCount}));
    EXPECT_EQ(others, 2);
    // After removal, only the other listener hears changes.
    t.RemoveListener(id);
    t.SetCell(0, 2, "y");
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(others, 3);
    t.RemoveListener(other);
}

}  // namespace
}  // namespace torv
