/*
 * Exposes a StringGrid to screen readers through Qt's accessibility framework. A factory,
 * installed once, answers queries for a StringGrid with a GridTable, which hands out GridCell
 * objects keyed by (row, column) and caches their registered ids so a client gets the same object
 * again. Each GridCell holds a QPointer to the grid and reads everything live, so it turns invalid
 * when the grid or its row goes away. The Notify functions turn grid changes into focus, selection
 * and table events, and do nothing unless accessibility is active. Each such call first trims the
 * cell cache.
 */
#include "ui/grid/string_grid_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "ui/grid/string_grid.h"

namespace torv {

namespace {

// Cell objects a client has asked for are kept so that it gets the same
// object again; past this many they are dropped at the grid's next change
// (a client that walks a huge table must not grow the program without
// bound, and no client holds a cell while the grid handles its own events).
constexpr std::size_t kCachedCellLimit = 4096;
// Lists of selected cells, rows or columns stop here: more than a screen
// reader would ever read out, and a selection of every row stays cheap.
constexpr int kListedLimit = 1024;

constexpr int kIntMax = std::numeric_limits<int>::max();

// Caps only the upper end so that int64 counts fit Qt's int-based API: 3 columns × 2147483647 rows
// gives 2147483647.
int ClampToInt(int64_t v) {
    return static_cast<int>(std::min<int64_t>(v, kIntMax));
}

// Takes the text of the last header row, the one nearest the body; a table without header rows has
// no header text.
QString HeaderText(const CellTable& table, int col) {
    if (table.FixedRows() == 0) return QString();
    return QString::fromStdString(table.Cell(col, table.FixedRows() - 1));
}

class GridTable;

// One cell of a grid, in the table's own coordinates (header rows included).
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // col and row are in the grid's own rows, so row 0 is a header row whenever the table has any.
    GridCell(StringGrid* grid, int col, int32_t row) : grid_(grid), col_(col), row_(row) {}

    int col() const { return col_; }
    int32_t row() const { return row_; }
    const StringGrid* grid() const { return grid_; }

    // Checks only the upper bounds against the live counts, so a cell object kept after the row
    // count shrank reports itself invalid until the table drops it.
    bool isValid() const override {
        return grid_ && col_ < grid_->table()->ColCount() && row_ < grid_->table()->RowCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(grid_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        switch (t) {
            case QAccessible::Name:
            case QAccessible::Value:
                // Name and Value both carry the cell's text, so a client reads the same string
                // either way.
                return QString::fromStdString(grid_->table()->Cell(col_, row_));
            case QAccessible::Description:
                // Body cells describe where they are (header text and body row); header cells get
                // no description.
                return isHeader() ? QString() : GridCellPlace(*grid_, col_, row_);
            default:
                return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) return QRect();
        const QRect r = grid_->cellRect(col_, row_);
        // cellRect is in viewport coordinates, and clients expect screen coordinates; a row
        // scrolled out of view yields a rectangle outside the visible area.
        return QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool editable = grid_->options().testFlag(StringGrid::Editing);
        s.invisible = !grid_->isVisible();
        // A cell counts as offscreen when its rectangle misses the viewport, which is the case for
        // every row scrolled away.
        s.offscreen = !grid_->viewport()->rect().intersects(grid_->cellRect(col_, row_));
        // Header cells report only visibility: they cannot be focused, selected or edited.
        if (isHeader()) return s;
        s.focusable = grid_->focusPolicy() != Qt::NoFocus;
        // Only the current cell is focused, and only while the grid itself holds keyboard focus.
        s.focused = grid_->hasFocus() && isCurrent();
        s.selectable = true;
        s.selected = isSelected();
        s.editable = editable;
        s.readOnly = !editable;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // Header cells withhold the table-cell interface, so only body cells present row and
        // column indexes.
        if (t == QAccessible::TableCellInterface && !isHeader())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override {
        if (!isValid() || isHeader()) return false;
        const StringGrid::Selection s = grid_->selection();
        return col_ >= s.left && col_ <= s.right && row_ >= s.top && row_ <= s.bottom;
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return col_; }
    int rowIndex() const override {
        // Converts to the body-row index the table interface uses: with 1 header row, grid row 5
        // is row 4; a dead grid gives -1.
        return grid_ ? ClampToInt(int64_t{row_} - grid_->table()->FixedRows()) : -1;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    bool isHeader() const { return grid_ && row_ < grid_->table()->FixedRows(); }
    bool isCurrent() const { return col_ == grid_->currentCol() && row_ == grid_->currentRow(); }

    QPointer<StringGrid> grid_;
    int col_;
    int32_t row_;
};

// The grid as a table. Its children are the cells row by row, header rows
// first, so child index = row * columns + column in the grid's own rows;
// the table interface counts body rows only.
class GridTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    // Remembering the header-row count lets followRowCount see when every cached row index has
    // shifted.
    explicit GridTable(StringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {
        fixedRows_ = grid->table()->FixedRows();
    }
    // Each cached cell was registered with Qt, so the table unregisters and deletes them all when
    // it goes.
    ~GridTable() override { dropCells(0); }

    StringGrid* grid() const { return static_cast<StringGrid*>(widget()); }
    const CellTable& cells() const { return *grid()->table(); }

    /// The object of a cell in the grid's own rows, made on first request.
    QAccessibleInterface* cell(int col, int32_t row) const {
        // The key puts the row first, so the map is ordered by row and dropCells can cut off every
        // row from a given one in one range.
        const auto key = std::make_pair(row, col);
        if (const auto it = cells_.find(key); it != cells_.end())
            return QAccessible::accessibleInterface(it->second);
        // cell() is const but fills the mutable cache; the new object is registered and only its
        // id is kept, and lookups turn the id back into the object.
        auto* made = new GridCell(grid(), col, row);
        cells_.emplace(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    QAccessibleInterface* cachedCell(int col, int32_t row) const {
        const auto it = cells_.find(std::make_pair(row, col));
        return it == cells_.end() ? nullptr : QAccessible::accessibleInterface(it->second);
    }

    /// Forgets every cell object once there are too many.
    void trimCells() {
        // Past the limit the whole cache goes, not just old entries; the next requests create
        // fresh objects.
        if (cells_.size() >= kCachedCellLimit) dropCells(0);
    }

    /// Forgets the cells the table no longer has (all of them when its
    /// header rows changed, as every row index moved).
    void followRowCount() {
        // A changed header count moves every grid row relative to the body, so all cells are
        // dropped; otherwise only the rows at or beyond the new row count are.
        if (cells().FixedRows() != fixedRows_) {
            fixedRows_ = cells().FixedRows();
            dropCells(0);
        } else {
            dropCells(cells().RowCount());
        }
    }

    /// Whether the selection differs from the one last reported; remembers it.
    bool selectionMoved() {
        // The optional starts empty, so the first call always reports a move.
        const StringGrid::Selection now = grid()->selection();
        if (reportedSelection_ == now) return false;
        reportedSelection_ = now;
        return true;
    }
    /// Whether the current cell's text changed since it was last reported at
    /// the same place; remembers place and text.
    bool currentTextEdited() {
        const auto place = std::make_pair(grid()->currentRow(), grid()->currentCol());
        const std::string& text = cells().Cell(place.second, place.first);
        // Returns true only for a text change at the place last seen. Moving to a new place
        // records it and returns false; a later change of that cell's text then returns true.
        if (place == reportedPlace_ && text == reportedText_) return false;
        const bool samePlace = place == reportedPlace_;
        reportedPlace_ = place;
        reportedText_ = text;
        return samePlace;
    }

    // ---- QAccessibleInterface ----

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    int childCount() const override {
        // Counts header and body rows together, clamped to int.
        return ClampToInt(int64_t{cells().RowCount()} * cells().ColCount());
    }
    QAccessibleInterface* child(int index) const override {
        // With zero columns childCount is 0, so this check also keeps the division below from
        // running on zero.
        if (index < 0 || index >= childCount()) return nullptr;
        const int cols = cells().ColCount();
        // Row-major split: with 3 columns, index 7 is column 1, row 2.
        return cell(index % cols, index / cols);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* c = dynamic_cast<const GridCell*>(child);
        if (!c || c->grid() != grid()) return -1;
        const int64_t index = int64_t{c->row()} * cells().ColCount() + c->col();
        // A cell whose index no int can hold has no index, so -1.
        return index <= kIntMax ? static_cast<int>(index) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Points outside the viewport are refused first, so cells scrolled out of view are never
        // hit.
        const QPoint at = grid()->viewport()->mapFromGlobal(QPoint(x, y));
        if (!grid()->viewport()->rect().contains(at)) return nullptr;
        const StringGrid::Hit hit = grid()->cellAtPoint(at);
        return hit.col < 0 ? nullptr : cell(hit.col, hit.row);
    }
    QAccessibleInterface* focusChild() const override {
        // While a cell is edited, focus belongs to the in-place editor rather than to a cell.
        if (grid()->editor()->hasFocus())
            return QAccessible::queryAccessibleInterface(grid()->editor());
        if (grid()->hasFocus()) return cell(grid()->currentCol(), grid()->currentRow());
        return nullptr;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Only a grid that allows range selection tells clients it can hold more than one selected
        // cell.
        s.multiSelectable = grid()->options().testFlag(StringGrid::RangeSelect);
        return s;
    }

    // ---- QAccessibleTableInterface: rows are body rows ----

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
        // Table-interface rows are body rows, so the header count is added back to reach grid
        // rows.
        return cell(column, static_cast<int32_t>(row + cells().FixedRows()));
    }
    int rowCount() const override { return cells().RowCount() - cells().FixedRows(); }
    int columnCount() const override { return cells().ColCount(); }
    QString columnDescription(int column) const override {
        return column >= 0 && column < columnCount() ? HeaderText(cells(), column) : QString();
    }
    QString rowDescription(int) const override { return QString(); }

    int selectedCellCount() const override {
        const StringGrid::Selection s = grid()->selection();
        // The product is taken in int64 and clamped: 4 columns × 2147483647 rows would overflow
        // int.
        return ClampToInt(int64_t{s.right - s.left + 1} * (int64_t{s.bottom} - s.top + 1));
    }
    QList<QAccessibleInterface*> selectedCells() const override {
        const StringGrid::Selection s = grid()->selection();
        QList<QAccessibleInterface*> list;
        // The row counter is int64 so that reaching a bottom row of the int32 maximum cannot
        // overflow; the list stops at kListedLimit.
        for (int64_t row = s.top; row <= s.bottom && list.size() < kListedLimit; ++row)
            for (int col = s.left; col <= s.right && list.size() < kListedLimit; ++col)
                list.append(cell(col, static_cast<int32_t>(row)));
        return list;
    }
    // Columns count as selected only when the block spans every body row.
    int selectedColumnCount() const override { return wholeColumnsSelected() ? spanCols() : 0; }
    int selectedRowCount() const override {
        return wholeRowsSelected() ? ClampToInt(spanRows()) : 0;
    }
    QList<int> selectedColumns() const override {
        QList<int> list;
        if (!wholeColumnsSelected()) return list;
        // Not limited like the row lists, since a column index already fits an int.
        for (int c = grid()->selection().left; c <= grid()->selection().right; ++c) list.append(c);
        return list;
    }
    QList<int> selectedRows() const override {
        QList<int> list;
        if (!wholeRowsSelected()) return list;
        const StringGrid::Selection s = grid()->selection();
        for (int64_t row = s.top; row <= s.bottom && list.size() < kListedLimit; ++row)
            list.append(static_cast<int>(row - cells().FixedRows()));
        return list;
    }
    bool isColumnSelected(int column) const override {
        const StringGrid::Selection s = grid()->selection();
        return wholeColumnsSelected() && column >= s.left && column <= s.right;
    }
    bool isRowSelected(int row) const override {
        const StringGrid::Selection s = grid()->selection();
        // Widened before adding the header count so a row near the int maximum cannot overflow.
        const int64_t gridRow = int64_t{row} + cells().FixedRows();
        return wholeRowsSelected() && gridRow >= s.top && gridRow <= s.bottom;
    }
    // The selection is one block that only the user moves.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // A model change from Qt gets the same cache pruning as a row-count change from the table.
    void modelChange(QAccessibleTableModelChangeEvent*) override { followRowCount(); }

private:
    int spanCols() const { return grid()->selection().right - grid()->selection().left + 1; }
    int64_t spanRows() const {
        return int64_t{grid()->selection().bottom} - grid()->selection().top + 1;
    }
    // Rows count as selected when the block spans every column; columns when it spans every body
    // row.
    bool wholeRowsSelected() const { return spanCols() == cells().ColCount(); }
    bool wholeColumnsSelected() const { return spanRows() == rowCount(); }

    // Deletes the cell objects of rows from `firstRow` on.
    void dropCells(int32_t firstRow) const {
        // lower_bound on (firstRow, 0) finds the first key of that row or any later one;
        // dropCells(0) therefore empties the whole cache.
        const auto from = cells_.lower_bound(std::make_pair(firstRow, 0));
        for (auto it = from; it != cells_.end(); ++it)
            QAccessible::deleteAccessibleInterface(it->second);
        cells_.erase(from, cells_.end());
    }

    // Maps (row, column) to Qt's registry id, not to the object; mutable because const lookups
    // create cells.
    mutable std::map<std::pair<int32_t, int>, QAccessible::Id> cells_;
    int32_t fixedRows_ = 0;
    std::optional<StringGrid::Selection> reportedSelection_;
    // Starts at (-1, -1), which no real cell matches, so the first check only records the place.
    std::pair<int32_t, int> reportedPlace_{-1, -1};
    std::string reportedText_;
};

QList<QAccessibleInterface*> GridCell::columnHeaderCells() const {
    QList<QAccessibleInterface*> headers;
    if (!isValid() || isHeader()) return headers;
    // The parent comes from Qt's registry for the grid; if that is not a GridTable there are no
    // header cells to offer.
    auto* table = dynamic_cast<GridTable*>(parent());
    if (!table) return headers;
    // Every header row's cell in this column is listed, top one first.
    for (int32_t row = 0; row < grid_->table()->FixedRows(); ++row)
        headers.append(table->cell(col_, row));
    return headers;
}

QAccessibleInterface* GridFactory(const QString& className, QObject* object) {
    // Matches the exact class name, so a subclass with its own meta-object name is not answered
    // here.
    if (className != QLatin1String(StringGrid::staticMetaObject.className())) return nullptr;
    auto* grid = qobject_cast<StringGrid*>(object);
    return grid ? new GridTable(grid) : nullptr;
}

// The grid's table object, only while a client listens.
GridTable* ListenedTable(StringGrid& grid) {
    // Without an active client nothing is queried, so no table or cell objects are created just to
    // notify.
    if (!QAccessible::isActive()) return nullptr;
    auto* table = dynamic_cast<GridTable*>(QAccessible::queryAccessibleInterface(&grid));
    // The grid's own events are the point where no client holds a cell, so the cache is trimmed
    // here.
    if (table) table->trimCells();
    return table;
}

}  // namespace

void InstallStringGridAccessibility() {
    // Installing the factory twice would make Qt ask it twice; the static flag keeps it to one
    // install.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(GridFactory);
}

QString GridCellPlace(const StringGrid& grid, int col, int32_t row) {
    const CellTable& table = *grid.table();
    // The header text is trimmed, and a blank header falls back to a column name numbered from 1.
    QString header = HeaderText(table, col).trimmed();
    if (header.isEmpty()) header = QStringLiteral("столбец %1").arg(col + 1);
    // The row is given as a body row counted from 1: with 1 header row, grid row 1 reads as row 1.
    return QStringLiteral("%1, строка %2")
        .arg(header, QString::number(int64_t{row} - table.FixedRows() + 1));
}

void NotifyGridCurrentCell(StringGrid& grid) {
    GridTable* table = ListenedTable(grid);
    if (!table || !grid.hasFocus()) return;
    table->currentTextEdited();  // a new place: its text is news only once it changes
    // The focus event goes to the current cell only while the grid holds focus, so moves made by
    // calls on an unfocused grid stay silent.
    QAccessibleEvent focus(table->cell(grid.currentCol(), grid.currentRow()), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void NotifyGridSelection(StringGrid& grid) {
    GridTable* table = ListenedTable(grid);
    // Nothing is sent when the block is the one last reported.
    if (!table || !table->selectionMoved()) return;
    QAccessibleEvent within(table, QAccessible::SelectionWithin);
    QAccessible::updateAccessibility(&within);
    // A block of more than one cell also announces the current cell as added, so the reader hears
    // where the extension went.
    if (table->selectedCellCount() > 1) {
        QAccessibleEvent added(table->cell(grid.currentCol(), grid.currentRow()),
                               QAccessible::SelectionAdd);
        QAccessible::updateAccessibility(&added);
    }
}

void NotifyGridTable(StringGrid& grid, CellTable::Change change) {
    GridTable* table = ListenedTable(grid);
    if (!table) return;
    if (change == CellTable::Change::RowCount) {
        // Stale cell objects are dropped before the reset, so a client that re-reads does not get
        // cells past the new row count.
        table->followRowCount();
        QAccessibleTableModelChangeEvent reset(&grid, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
        return;
    }
    // The table does not say which cell changed; a client reads again what
    // it shows, and hears at once when the current cell's text changed.
    QAccessibleTableModelChangeEvent data(&grid, QAccessibleTableModelChangeEvent::DataChanged);
    data.setFirstRow(0);
    // The range covers the whole body; the max keeps the last row at 0 when there are no body
    // rows.
    data.setLastRow(std::max(0, table->rowCount() - 1));
    data.setFirstColumn(0);
    data.setLastColumn(table->columnCount() - 1);
    QAccessible::updateAccessibility(&data);
    if (table->currentTextEdited()) {
        // Only a cell the client already holds gets a NameChanged event; creating one just to
        // announce it would serve no one.
        if (QAccessibleInterface* cell = table->cachedCell(grid.currentCol(), grid.currentRow())) {
            QAccessibleEvent name(cell, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&name);
        }
    }
}

}  // namespace torv
