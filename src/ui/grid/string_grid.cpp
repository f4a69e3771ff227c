/*
 * Shows and edits the texts of a CellTable as a scrolled grid and follows the table through a
 * listener that lives as long as the grid. Geometry comes from the row count, the row height and
 * the column widths only. The vertical scroll bar's value is the top body row and the horizontal
 * bar's value is the left column. The selection spans the current cell and an anchor cell.
 * Keyboard, mouse and tab handling go through moveTo, which clamps the cell, closes an editor left
 * on another cell, scrolls the cell into view and notifies accessibility.
 */
#include "ui/grid/string_grid.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>

#include "text/russian_plural.h"
#include "ui/grid/grid_clipboard.h"
#include "ui/grid/string_grid_accessible.h"
#include "ui/messages/error_report.h"

namespace torv {

namespace {

constexpr int kDefaultColWidth = 64;

int Scaled(int size, double scale) {
    return static_cast<int>(std::lround(size * scale));
}

int ClampToInt(int64_t v) {
    // Keeps positions of far rows or columns from overflowing int while staying inside what QRect
    // can hold.
    constexpr int64_t kLimit = 1 << 30;  // far outside any viewport, safe for QRect arithmetic
    return static_cast<int>(std::clamp<int64_t>(v, -kLimit, kLimit));
}

}  // namespace

StringGrid::StringGrid(CellTable* table, Settings settings, double scale, QWidget* parent)
    : QAbstractScrollArea(parent), table_(table), editor_(new QLineEdit(viewport())) {
    InstallStringGridAccessibility();
    // One pixel, so that the tables' column widths fit their stored sizes.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    editor_->setFrame(false);
    // Cells hold texts of any length; the editor must not cut one short.
    editor_->setMaxLength(std::numeric_limits<int>::max());
    editor_->hide();
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::textEdited, this, &StringGrid::onEditorEdited);
    // Starts on the first body row, or on the last row when the table has no body rows.
    currentRow_ = std::min(table_->FixedRows(), table_->RowCount() - 1);
    anchorCol_ = currentCol_;
    anchorRow_ = currentRow_;
    // Removed in the destructor, so the table must outlive the grid.
    listenerId_ = table_->AddListener([this](CellTable::Change change) { onTableChanged(change); });
    setSettings(std::move(settings), scale);
}

StringGrid::~StringGrid() {
    table_->RemoveListener(listenerId_);
}

void StringGrid::setSettings(Settings settings, double scale) {
    settings_ = std::move(settings);
    widths_.assign(table_->ColCount(), 0);
    for (int c = 0; c < table_->ColCount(); ++c) {
        // Columns beyond the given widths get 64 px before scaling; at scale 1.5 that gives 96.
        const int w = c < static_cast<int>(settings_.colWidths.size()) ? settings_.colWidths[c]
                                                                       : kDefaultColWidth;
        widths_[c] = std::max(0, Scaled(w, scale));
    }
    // The row height is at least 1, so a body pitch can never be zero where rows are divided by
    // it.
    rowHeight_ = std::max(1, Scaled(settings_.defaultRowHeight, scale));
    padding_ = std::max(1, Scaled(2, scale));
    const bool tracking = settings_.options.testFlag(ThumbTracking);
    verticalScrollBar()->setTracking(tracking);
    horizontalScrollBar()->setTracking(tracking);
    // Turning editing off closes an editor that is open.
    if (!settings_.options.testFlag(Editing)) closeEditor();
    updateScrollBars();
    viewport()->update();
}

// ---- geometry: everything from the row count, nothing per row ----

int StringGrid::colWidth(int col) const {
    return widths_[col];
}

int StringGrid::vertLineWidth() const {
    // One pixel between columns when either vertical-line option is on.
    return settings_.options & (VertLine | FixedVertLine) ? 1 : 0;
}

int StringGrid::headerPitch() const {
    return rowHeight_ + (settings_.options.testFlag(FixedHorzLine) ? 1 : 0);
}

int StringGrid::bodyPitch() const {
    return rowHeight_ + (settings_.options.testFlag(HorzLine) ? 1 : 0);
}

int StringGrid::headerHeight() const {
    return table_->FixedRows() * headerPitch();
}

int64_t StringGrid::contentWidth(int fromCol) const {
    int64_t w = 0;
    for (int c = fromCol; c < table_->ColCount(); ++c) w += colPitch(c);
    // The sum of the pitches from fromCol on, less one line width for the last column.
    return w - vertLineWidth();  // the last line may fall outside
}

int64_t StringGrid::contentHeight() const {
    const int64_t bodyRows = int64_t{table_->RowCount()} - table_->FixedRows();
    // The last body row's line is not counted. With 1 fixed row, a height of 20 and both
    // horizontal lines on: 21 + 10 × 21 − 1 = 230 for 10 body rows.
    return headerHeight() + bodyRows * bodyPitch() - (bodyPitch() - rowHeight_);
}

int32_t StringGrid::fullyVisibleRows() const {
    // The last row's line is added back because it need not fit. A 230 px view with a 21 px header
    // gives (230 − 21 + 1) / 21 = 10 rows; the result is never below 1.
    const int avail = viewLayout().size.height() - headerHeight() + (bodyPitch() - rowHeight_);
    return std::max(1, avail / bodyPitch());
}

int32_t StringGrid::topRow() const {
    return verticalScrollBar()->value();
}

int StringGrid::leftCol() const {
    return horizontalScrollBar()->value();
}

QRect StringGrid::cellRect(int col, int32_t row) const {
    const int left = leftCol();
    int64_t x = 0;
    // Sums the pitches between the left column and col; the sum turns negative for a column
    // scrolled off to the left.
    for (int c = std::min(col, left); c < std::max(col, left); ++c) x += colPitch(c);
    if (col < left) x = -x;
    // Header rows stay at the top whatever the scroll; body rows shift by the top row.
    const int64_t y = row < table_->FixedRows()
                          ? int64_t{row} * headerPitch()
                          : headerHeight() + (int64_t{row} - topRow()) * bodyPitch();
    return QRect(ClampToInt(x), ClampToInt(y), colWidth(col), rowHeight_);
}

// Without clampToBody, a point outside the cells gives -1 and a header point gives its header row.
// With clampToBody (used while dragging), a point left, above, in the header or below maps to the
// nearest body cell. Above means one row over the top, so a drag upward scrolls one row a move.
StringGrid::Hit StringGrid::cellAt(QPoint pos, bool clampToBody) const {
    const int colCount = table_->ColCount();
    const int32_t fixed = table_->FixedRows();
    const int32_t last = table_->RowCount() - 1;
    const int left = leftCol();
    Hit hit{-1, -1};
    if (pos.x() < 0) {
        hit.col = clampToBody ? std::max(left - 1, 0) : -1;
    } else {
        int64_t x = 0;
        for (int c = left; c < colCount && hit.col < 0; ++c) {
            x += colPitch(c);
            if (pos.x() < x) hit.col = c;
        }
        if (hit.col < 0 && clampToBody) hit.col = colCount - 1;
    }
    int64_t row;
    if (pos.y() < 0) {
        row = clampToBody ? int64_t{topRow()} - 1 : -1;
    } else if (pos.y() < headerHeight()) {
        row = clampToBody ? int64_t{topRow()} - 1 : pos.y() / headerPitch();
    } else {
        row = topRow() + int64_t{(pos.y() - headerHeight()) / bodyPitch()};
        // Below the last row with no clamping is a miss.
        if (row > last && !clampToBody) row = -1;
    }
    if (clampToBody) row = std::clamp<int64_t>(row, fixed, last);
    hit.row = static_cast<int32_t>(row);
    // A column miss also makes the row -1, so callers need to test only the row.
    if (hit.col < 0) hit.row = -1;
    return hit;
}

StringGrid::ViewLayout StringGrid::viewLayout() const {
    const QSize area = contentsRect().size();
    const int vExtent = verticalScrollBar()->sizeHint().width();
    const int hExtent = horizontalScrollBar()->sizeHint().height();
    const int64_t width = contentWidth(0);
    const int64_t height = contentHeight();
    ViewLayout layout;
    layout.vertical = height > area.height();
    // The horizontal need is judged against the width left by a vertical bar. When only the
    // horizontal bar is shown, the vertical need is judged again against the height that bar
    // leaves.
    layout.horizontal = width > area.width() - (layout.vertical ? vExtent : 0);
    if (layout.horizontal && !layout.vertical) layout.vertical = height > area.height() - hExtent;
    layout.size = QSize(area.width() - (layout.vertical ? vExtent : 0),
                        area.height() - (layout.horizontal ? hExtent : 0));
    return layout;
}

void StringGrid::updateScrollBars() {
    // Guards against re-entry through resizeEvent while the bar policies change.
    if (updatingBars_) return;
    updatingBars_ = true;
    const ViewLayout layout = viewLayout();
    setVerticalScrollBarPolicy(layout.vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(layout.horizontal ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    QScrollBar* vbar = verticalScrollBar();
    QScrollBar* hbar = horizontalScrollBar();
    const int32_t fixed = table_->FixedRows();
    const int32_t visible = fullyVisibleRows();
    // The range is counted in rows: from the first body row up to the top row that still fills a
    // page. For example, 1 fixed row, 100 rows and 10 visible give 1..90.
    vbar->setRange(fixed, std::max(fixed, table_->RowCount() - visible));
    vbar->setPageStep(visible);
    vbar->setSingleStep(1);
    int maxLeft = 0;
    // The horizontal bar scrolls by whole columns: maxLeft is the first left column from which the
    // remaining columns fit the view, or the last column.
    while (maxLeft < table_->ColCount() - 1 && contentWidth(maxLeft) > layout.size.width())
        ++maxLeft;
    hbar->setRange(0, maxLeft);
    hbar->setPageStep(1);
    hbar->setSingleStep(1);
    updatingBars_ = false;
}

void StringGrid::ensureVisible(int col, int32_t row) {
    updateScrollBars();  // a hidden grid gets no resize events
    if (row >= table_->FixedRows()) {
        const int32_t top = topRow();
        const int32_t visible = fullyVisibleRows();
        // A row above the view becomes the top row; one below the view becomes the last fully
        // visible row.
        if (row < top)
            verticalScrollBar()->setValue(row);
        else if (int64_t{row} - top >= visible)
            verticalScrollBar()->setValue(row - visible + 1);
    }
    int left = leftCol();
    if (col < left) {
        left = col;
    } else {
        int64_t right = -vertLineWidth();
        for (int c = left; c <= col; ++c) right += colPitch(c);
        const int width = viewLayout().size.width();
        while (left < col && right > width) right -= colPitch(left++);
    }
    horizontalScrollBar()->setValue(left);
}

QSize StringGrid::sizeHint() const {
    const int frame = 2 * frameWidth();
    // The height hint is capped at the header plus eight body rows.
    return QSize(ClampToInt(contentWidth(0)) + frame,
                 std::min(ClampToInt(contentHeight()), headerHeight() + 8 * bodyPitch()) + frame);
}

// ---- current cell and selection ----

StringGrid::Selection StringGrid::selection() const {
    const int col = currentCol();
    const int32_t row = currentRow();
    // The corners come out ordered whichever side of the current cell the anchor lies on.
    return {std::min(col, anchorCol_), std::min(row, anchorRow_), std::max(col, anchorCol_),
            std::max(row, anchorRow_)};
}

void StringGrid::setCurrentCell(int col, int32_t row) {
    moveTo(col, row, false);
}

void StringGrid::moveTo(int col, int64_t row, bool extend) {
    col = std::clamp(col, 0, table_->ColCount() - 1);
    // The row is clamped in 64 bits, so callers may pass a row plus or minus a page; the result
    // always lies in the body rows.
    const auto target =
        static_cast<int32_t>(std::clamp<int64_t>(row, table_->FixedRows(), table_->RowCount() - 1));
    // An editor open on any other cell closes before the move.
    if (editing_ && (col != editCol_ || target != editRow_)) closeEditor();
    const bool moved = col != currentCol_ || target != currentRow_;
    currentCol_ = col;
    currentRow_ = target;
    if (moved) emit currentCellChanged(currentCol_, currentRow_);
    // Without extension, or without RangeSelect, the anchor follows the current cell and the
    // selection shrinks to it.
    if (!(extend && settings_.options.testFlag(RangeSelect))) {
        anchorCol_ = currentCol();
        anchorRow_ = currentRow();
    }
    ensureVisible(currentCol(), currentRow());
    viewport()->update();
    if (moved) NotifyGridCurrentCell(*this);
    NotifyGridSelection(*this);
}

void StringGrid::selectAll() {
    if (!settings_.options.testFlag(RangeSelect)) return;
    // Puts the current cell at the top-left body cell and the anchor at the bottom-right, so the
    // selection spans every body cell.
    moveTo(0, table_->FixedRows(), false);
    anchorCol_ = table_->ColCount() - 1;
    anchorRow_ = table_->RowCount() - 1;
    viewport()->update();
    NotifyGridSelection(*this);
}

bool StringGrid::handleTab(bool forward) {
    const int lastCol = table_->ColCount() - 1;
    int col = currentCol();
    int64_t row = currentRow();
    if (forward) {
        if (++col > lastCol) {
            col = 0;
            // Tab past the last column goes to the next row's first column, and past the last row
            // back to the first body row; Shift+Tab wraps the other way.
            if (++row > table_->RowCount() - 1) row = table_->FixedRows();
        }
    } else {
        if (--col < 0) {
            col = lastCol;
            if (--row < table_->FixedRows()) row = table_->RowCount() - 1;
        }
    }
    moveTo(col, row, false);
    return true;
}

void StringGrid::onTableChanged(CellTable::Change change) {
    switch (change) {
        case CellTable::Change::Cell:
            if (editing_) {
                const QString text = QString::fromStdString(table_->Cell(editCol_, editRow_));
                // An open editor takes outside changes to its cell, but only when the text
                // differs, so equal text leaves the editor's state alone.
                if (text != editor_->text()) editor_->setText(text);
            }
            break;
        case CellTable::Change::RowCount:
            // Keeps the current and anchor rows inside the new body rows, and closes an editor
            // whose cell is no longer current.
            if (const int32_t row =
                    std::clamp(currentRow_, table_->FixedRows(), table_->RowCount() - 1);
                row != currentRow_) {
                currentRow_ = row;
                emit currentCellChanged(currentCol_, currentRow_);
                NotifyGridCurrentCell(*this);
            }
            anchorRow_ = std::clamp(anchorRow_, table_->FixedRows(), table_->RowCount() - 1);
            if (editing_ && (editRow_ != currentRow() || editCol_ != currentCol())) closeEditor();
            updateScrollBars();
            break;
    }
    viewport()->update();
    NotifyGridTable(*this, change);
    NotifyGridSelection(*this);
}

// ---- keyboard ----

bool StringGrid::IsTabKey(const QKeyEvent* e) {
    // A Tab with Ctrl or Alt is left to others.
    return (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool StringGrid::IsForwardTab(const QKeyEvent* e) {
    return e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier);
}

bool StringGrid::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // With Tabs on, the grid moves between cells instead of passing focus on; returning true
        // consumes the key.
        if (IsTabKey(key) && settings_.options.testFlag(Tabs)) return handleTab(IsForwardTab(key));
    } else if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Accepting the override makes these keys arrive at keyPressEvent rather than firing the
        // window's shortcuts.
        if (key->matches(QKeySequence::Copy) ||
            (key->matches(QKeySequence::Paste) && settings_.options.testFlag(Editing)) ||
            (key->matches(QKeySequence::SelectAll) && settings_.options.testFlag(RangeSelect))) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void StringGrid::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy)) return copySelection();
    // Paste checks Editing itself and does nothing without it.
    if (e->matches(QKeySequence::Paste)) return paste();
    if (e->matches(QKeySequence::SelectAll) && settings_.options.testFlag(RangeSelect))
        return selectAll();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const int col = currentCol();
    const int64_t row = currentRow();
    const int lastCol = table_->ColCount() - 1;
    const int32_t page = fullyVisibleRows();
    switch (e->key()) {
        case Qt::Key_Left:
            return moveTo(col - 1, row, shift);
        case Qt::Key_Right:
            return moveTo(col + 1, row, shift);
        case Qt::Key_Up:
            return moveTo(col, row - 1, shift);
        case Qt::Key_Down:
            return moveTo(col, row + 1, shift);
        case Qt::Key_PageUp:
            // Scrolls a page before moving, so the view moves with the current cell; the scroll
            // bar keeps the value inside its range.
            verticalScrollBar()->setValue(static_cast<int>(std::max<int64_t>(topRow() - page, 0)));
            return moveTo(col, row - page, shift);
        case Qt::Key_PageDown:
            verticalScrollBar()->setValue(static_cast<int>(
                std::min<int64_t>(int64_t{topRow()} + page, std::numeric_limits<int>::max())));
            return moveTo(col, row + page, shift);
        case Qt::Key_Home:
            return moveTo(0, ctrl ? table_->FixedRows() : row, shift);
        case Qt::Key_End:
            return moveTo(lastCol, ctrl ? table_->RowCount() - 1 : row, shift);
        case Qt::Key_F2:
            if (e->modifiers() == Qt::NoModifier) return openEditor(false);
            break;
        case Qt::Key_Menu:
            return showMenu(currentCellMenuPos());
        case Qt::Key_F10:
            if (e->modifiers() == Qt::ShiftModifier) return showMenu(currentCellMenuPos());
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (settings_.options.testFlag(Editing)) return openEditor(true);
            break;
        default:
            break;
    }
    const QString text = e->text();
    // Backspace or a printable first character opens the editor. The key is then sent on to it, so
    // the editor receives that same keystroke.
    const bool typed = e->key() == Qt::Key_Backspace || (!text.isEmpty() && text.at(0).isPrint());
    if (typed && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        settings_.options.testFlag(Editing)) {
        openEditor(true);
        QKeyEvent forwarded(e->type(), e->key(), e->modifiers(), text, e->isAutoRepeat(),
                            e->count());
        QCoreApplication::sendEvent(editor_, &forwarded);
        return;
    }
    // Ignored keys go on to the parent.
    e->ignore();
}

// ---- mouse ----

void StringGrid::mousePressEvent(QMouseEvent* e) {
    const Hit hit = cellAt(e->position().toPoint(), false);
    // Also skips misses, whose row is -1.
    if (hit.row < table_->FixedRows()) return;  // header rows and outside the cells
    const Selection sel = selection();
    const bool inside =
        hit.col >= sel.left && hit.col <= sel.right && hit.row >= sel.top && hit.row <= sel.bottom;
    if (e->button() == Qt::RightButton) {
        // A right click inside the selection keeps it for the context menu.
        if (!inside) moveTo(hit.col, hit.row, false);
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    const bool range = settings_.options.testFlag(RangeSelect);
    // Shift+click moves the anchor, not the current cell, so the selection grows from the current
    // cell to the click.
    if (range && (e->modifiers() & Qt::ShiftModifier)) {
        anchorCol_ = hit.col;
        anchorRow_ = hit.row;
        ensureVisible(hit.col, hit.row);
        viewport()->update();
        NotifyGridSelection(*this);
    } else {
        moveTo(hit.col, hit.row, false);
    }
    // Drags extend the selection only when RangeSelect is on; mouseMoveEvent then moves the
    // anchor.
    selecting_ = range;
}

void StringGrid::mouseMoveEvent(QMouseEvent* e) {
    if (!selecting_ || !(e->buttons() & Qt::LeftButton)) return;
    const Hit hit = cellAt(e->position().toPoint(), true);
    // A drag that stays within the same cell causes no repaint.
    if (hit.col == anchorCol_ && hit.row == anchorRow_) return;
    anchorCol_ = hit.col;
    anchorRow_ = hit.row;
    ensureVisible(hit.col, hit.row);
    viewport()->update();
    NotifyGridSelection(*this);
}

void StringGrid::mouseReleaseEvent(QMouseEvent*) {
    selecting_ = false;
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    const Hit hit = cellAt(e->position().toPoint(), false);
    // Double clicks on header rows or outside the cells are ignored.
    if (e->button() != Qt::LeftButton || hit.row < table_->FixedRows()) return;
    moveTo(hit.col, hit.row, false);
    openEditor(false);
    emit cellActivated(hit.col, hit.row);
}

void StringGrid::contextMenuEvent(QContextMenuEvent* e) {
    // From the keyboard the menu opens at the current cell, not the mouse.
    showMenu(e->reason() == QContextMenuEvent::Mouse ? e->globalPos() : currentCellMenuPos());
}

QPoint StringGrid::currentCellMenuPos() {
    ensureVisible(currentCol(), currentRow());
    // The cell is clipped to the viewport; when nothing of it shows, the menu opens at the
    // viewport's top-left corner.
    const QRect cell = cellRect(currentCol(), currentRow()) & viewport()->rect();
    return viewport()->mapToGlobal(cell.isEmpty() ? QPoint(0, 0) : cell.bottomLeft());
}

void StringGrid::showMenu(QPoint globalPos) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Копировать"), this, &StringGrid::copySelection);
    if (settings_.options.testFlag(Editing)) {
        QAction* pasteAction = menu.addAction(QStringLiteral("Вставить"), this, &StringGrid::paste);
        // Paste is disabled when the clipboard holds no text.
        pasteAction->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    }
    if (!menuActions_.isEmpty()) {
        menu.addSeparator();
        menu.addActions(menuActions_);
    }
    menu.exec(globalPos);
}

void StringGrid::setNote(const QString& note) {
    if (note == note_) return;
    note_ = note;
    // The note also becomes the grid's accessible description.
    setAccessibleDescription(note);
    viewport()->update();
}

void StringGrid::addMenuActions(const QList<QAction*>& actions) {
    menuActions_.append(actions);
}

// ---- clipboard ----

void StringGrid::copySelection() {
    const Selection s = selection();
    // The row count is taken in 64 bits; above kMaxCopiedRows, nothing is copied and an error
    // report is shown.
    if (const int64_t rows = int64_t{s.bottom} - s.top + 1; rows > kMaxCopiedRows) {
        ShowErrorReport(
            "Выделено слишком много строк для копирования (" + CountOf(rows, nouns::kRow) +
            "): в буфер обмена можно скопировать не более " + CountOf(kMaxCopiedRows, nouns::kRow));
        return;
    }
    QGuiApplication::clipboard()->setText(BlockToText(*table_, s.left, s.top, s.right, s.bottom));
}

void StringGrid::paste() {
    if (!settings_.options.testFlag(Editing)) return;
    closeEditor();
    const std::vector<QStringList> block = TextToBlock(QGuiApplication::clipboard()->text());
    if (block.empty()) return;
    const int col0 = currentCol();
    const int32_t row0 = currentRow();
    // The last pasted row is capped at INT32_MAX and passed to pasteCheck_, which can refuse the
    // whole paste before any cell changes.
    const auto lastRow = static_cast<int32_t>(
        std::min<int64_t>(int64_t{row0} + static_cast<int64_t>(block.size()) - 1,
                          std::numeric_limits<int32_t>::max()));
    if (pasteCheck_ && !pasteCheck_(lastRow)) return;
    int right = col0;
    std::vector<CellEdit> edits;
    for (std::size_t i = 0; i < block.size(); ++i) {
        const int64_t row = int64_t{row0} + static_cast<int64_t>(i);
        if (row > std::numeric_limits<int32_t>::max()) break;
        // Texts past the table's last column are dropped.
        for (int j = 0; j < block[i].size() && col0 + j < table_->ColCount(); ++j) {
            const auto r = static_cast<int32_t>(row);
            std::string text = block[i][j].toStdString();
            // Every cell is set, but only cells whose text changes are recorded as edits.
            if (const std::string& before = table_->Cell(col0 + j, r); before != text)
                edits.push_back({col0 + j, r, before, text});
            table_->SetCell(col0 + j, r, std::move(text));
            right = std::max(right, col0 + j);
        }
    }
    if (settings_.options.testFlag(RangeSelect)) {
        anchorCol_ = right;
        // The selection then covers the pasted block, its bottom kept within the table's rows.
        anchorRow_ = static_cast<int32_t>(std::min<int64_t>(
            int64_t{row0} + static_cast<int64_t>(block.size()) - 1, table_->RowCount() - 1));
    }
    viewport()->update();
    NotifyGridSelection(*this);
    emit cellsEdited(edits, true);
}

// ---- the rest ----

void StringGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
    // An open editor is moved to where its cell now lies.
    if (editing_) placeEditor();
}

void StringGrid::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
    // After the focus event of the grid itself, so that a screen reader
    // lands on the current cell.
    QMetaObject::invokeMethod(
        this, [this] { NotifyGridCurrentCell(*this); }, Qt::QueuedConnection);
}

void StringGrid::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

void StringGrid::scrollContentsBy(int, int) {
    if (editing_) {
        const QRect r = cellRect(editCol_, editRow_);
        // The editor closes once its cell scrolls under the header or out of the viewport;
        // otherwise it follows the cell.
        if (r.top() < headerHeight() || r.top() >= viewport()->height() || r.right() < 0 ||
            r.left() >= viewport()->width())
            closeEditor();
        else
            placeEditor();
    }
    viewport()->update();
}

}  // namespace torv
