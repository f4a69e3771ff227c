/*
 * Checks StringGrid over a CellTable for editing, keyboard moves, header rows, selection,
 * clipboard, scroll bars, memory use and painting. Most slots use a Form that places an input grid
 * and a result grid as the main window does. Helpers send keys and text to whichever widget has
 * the focus and click cell centres. Error boxes and popup menus are caught by 10 ms polling timers
 * while a blocking action runs, and painting is checked on pixels of the grabbed viewport. main
 * shows the demo window instead when the first argument is --show.
 */
#include "ui/grid/string_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>

#include "string_grid_demo.h"

namespace torv {
namespace {

// Resident memory of this process in kB.
long ResidentKb() {
    // Reads the Linux status file. A line such as "VmRSS:\t   12345 kB" loses its label, is
    // trimmed to "12345 kB" and split at the blank, giving 12345. Returns -1 when the file cannot
    // be opened or has no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
}

// An input table and a result table as the main window places them, with a
// plain field after them in the tab order.
struct Form {
    // The tables outlive the grids, which the window deletes.
    CellTable input{2, 5, 1};
    // As in the main window at start: the input has two columns and five rows, the result three
    // columns and two rows, each with one fixed header row.
    CellTable result{3, 2, 1};
    QWidget window;
    StringGrid* inputGrid;
    StringGrid* resultGrid;
    // A plain field that Tab reaches after the result grid, and that takes the focus in the
    // focus-out case.
    QLineEdit* after;

    Form() {
        input.SetCell(0, 0, "Введите  даты событий");
        input.SetCell(1, 0, "Введите  значения событий");
        result.SetCell(0, 0, "Прогноз даты");
        inputGrid = new StringGrid(&input, InputTableSettings(), 1.0, &window);
        inputGrid->setGeometry(208, 192, 329, 137);
        resultGrid = new StringGrid(&result, ResultTableSettings(), 1.0, &window);
        resultGrid->setGeometry(40, 432, 777, 169);
        after = new QLineEdit(&window);
        after->setGeometry(400, 32, 121, 21);
        window.resize(837, 655);
        window.show();
        // Activates the window so that focus changes take effect; init still waits until it is
        // active.
        QApplication::setActiveWindow(&window);
    }
};

QWidget* Focus() {
    return QApplication::focusWidget();
}

// A key as the keyboard sends it: to whichever widget has the focus.
void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Focus(), key, mods);
}

void Type(const QString& text) {
    // Each character is sent as a key with no key code, only its text. The grid therefore treats
    // it as typed text, Cyrillic included, never as a navigation key or a shortcut.
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, Focus(), Qt::Key_unknown, ch, {});
}

void Click(StringGrid* grid, int col, int32_t row) {
    // cellRect is in viewport coordinates, so the click goes to the viewport at the cell's centre.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(col, row).center());
}

// Whether anything but the background colour is painted inside the cell.
bool CellShowsSomething(StringGrid* grid, int col, int32_t row) {
    const QImage image = grid->viewport()->grab().toImage();
    // The 2-pixel inset keeps the grid lines out of the check, and the intersection clips a cell
    // that reaches past the visible area.
    const QRect r = grid->cellRect(col, row).adjusted(2, 2, -2, -2) & image.rect();
    const QRgb base = grid->palette().color(QPalette::Base).rgb();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != base) return true;
    return false;
}

// Runs `action` and tells the text of the first error box it opens, closed
// with OK ("" when none opened).
QString ErrorBoxDuring(const std::function<void()>& action) {
    QString text;
    QTimer timer;
    timer.setInterval(10);
    // The action usually blocks in the box's own event loop. The timer fires inside that loop,
    // records the text and clicks OK, and it stops when it goes out of scope on return.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    timer.start();
    action();
    return text;
}

struct ShownMenu {
    bool shown = false;
    QPoint pos;
    QStringList items;
};

// Runs `action` and tells where the popup menu it opens showed and with what,
// closing it.
ShownMenu MenuDuring(const std::function<void()>& action) {
    ShownMenu seen;
    QTimer timer;
    timer.setInterval(10);
    // Works like ErrorBoxDuring: the poll finds the active popup while the action waits in it. It
    // records the popup's top-left in global coordinates and the captions of its non-separator
    // actions, then closes it.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            seen.shown = true;
            seen.pos = menu->pos();
            for (const QAction* a : menu->actions())
                if (!a->isSeparator()) seen.items << a->text();
            menu->close();
        }
    });
    timer.start();
    action();
    return seen;
}

// WCAG's relative luminance and contrast ratio of two colours.
double Luminance(QColor c) {
    auto channel = [](double v) {
        v /= 255.0;
        // Each 0–255 channel is linearised. White gives luminance 1 and black 0, so their contrast
        // is (1 + 0.05) / (0 + 0.05) = 21, the largest possible.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Largest difference over the three channels. The dark palette's text 232,232,232 against base
// 30,30,30 differs by 202.
int Distance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// The background of a cell (its inner corner) and the pixel of its text that
// stands out most from it.
struct CellColours {
    QColor background;
    QColor text;
};
CellColours ColoursOf(const QImage& image, QRect cell) {
    const QRect inner = cell.adjusted(2, 2, -2, -2) & image.rect();
    // Both colours start as the inner top-left pixel, taken as the background. The text colour
    // then becomes whichever pixel lies farthest from it by Distance, so a glyph's solid core
    // beats its antialiased edges.
    CellColours c{image.pixelColor(inner.topLeft()), image.pixelColor(inner.topLeft())};
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (Distance(image.pixelColor(x, y), c.background) > Distance(c.text, c.background))
                c.text = image.pixelColor(x, y);
    return c;
}

}  // namespace

// Each slot gets a fresh Form from init, with the focus on the input grid and its current cell at
// (0,1).
class StringGridTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Form> form_;

private slots:
    void init() {
        form_ = std::make_unique<Form>();
        QVERIFY(QTest::qWaitForWindowActive(&form_->window));
        form_->inputGrid->setFocus();
        // QTRY_COMPARE retries for a while, since the focus may arrive through queued window
        // events.
        QTRY_COMPARE(Focus(), form_->inputGrid);
    }
    void cleanup() { form_.reset(); }

    void typingOpensEditorAndWritesAtOnce_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("backspace");
        QTest::addColumn<QString>("expected");
        QTest::newRow("character replaces") << "7" << false << "7";
        QTest::newRow("date typed") << "12.03.2021" << false << "12.03.2021";
        QTest::newRow("cyrillic") << "Дн" << false << "Дн";
        // Backspace empties the cell before any typing, so "backspace clears" expects an empty
        // cell.
        QTest::newRow("backspace clears") << "" << true << "";
        QTest::newRow("backspace then text") << "5" << true << "5";
    }
    void typingOpensEditorAndWritesAtOnce() {
        QFETCH(QString, typed);
        QFETCH(bool, backspace);
        QFETCH(QString, expected);
        StringGrid* grid = form_->inputGrid;
        form_->input.SetCell(0, 1, "old text");
        QCOMPARE(grid->currentRow(), 1);
        if (backspace) Key(Qt::Key_Backspace);
        Type(typed);
        QVERIFY(grid->isEditing());
        QCOMPARE(Focus(), grid->editor());
        QCOMPARE(grid->editor()->text(), expected);
        // The cell is written while the editor is still open, and the editor covers exactly the
        // cell's rectangle.
        QCOMPARE(QString::fromStdString(form_->input.Cell(0, 1)), expected);  // no Enter yet
        QCOMPARE(grid->editor()->geometry(), grid->cellRect(0, 1));
    }

    void enterOpensAndClosesEscapeRestores() {
        StringGrid* grid = form_->inputGrid;
        form_->input.SetCell(0, 1, "old");
        Key(Qt::Key_Return);
        QVERIFY(grid->isEditing());
        QCOMPARE(grid->editor()->text(), QStringLiteral("old"));
        // Return opens the editor with the whole text selected, so typing would replace it.
        QCOMPARE(grid->editor()->selectedText(), QStringLiteral("old"));
        Key(Qt::Key_Return);
        QVERIFY(!grid->isEditing());
        QCOMPARE(Focus(), grid);
        QCOMPARE(form_->input.Cell(0, 1), "old");

        Type("new");
        QCOMPARE(form_->input.Cell(0, 1), "new");
        // Escape restores the text the cell had when editing began, undoing what typing had
        // already written.
        Key(Qt::Key_Escape);
        QVERIFY(!grid->isEditing());
        QCOMPARE(form_->input.Cell(0, 1), "old");

        Key(Qt::Key_F2);  // caret at the end: typing appends
        Type("er");
        QCOMPARE(form_->input.Cell(0, 1), "older");
    }

    void editingKeepsLongTexts() {
        // 100000 characters exceed QLineEdit's default maximum of 32767, so the editor's limit
        // must be higher for the append to keep them all.
        const std::string longText(100000, '7');
        form_->input.SetCell(0, 1, longText);
        Key(Qt::Key_F2);
        Type("x");
        QCOMPARE(form_->input.Cell(0, 1), longText + "x");
    }

    // Codes 0 to 4 stand for a click, Tab, Down, Up and focus leaving the grid. From (0,2), a
    // click moves to (1,3), Tab to (1,2), Down to (0,3) and Up to (0,1), while focus out keeps
    // (0,2).
    void leavingTheCellClosesTheEditor_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::newRow("click other cell") << 0 << 1 << 3;
        QTest::newRow("tab") << 1 << 1 << 2;
        QTest::newRow("down") << 2 << 0 << 3;
        QTest::newRow("up") << 3 << 0 << 1;
        QTest::newRow("focus out") << 4 << 0 << 2;
    }
    void leavingTheCellClosesTheEditor() {
        QFETCH(int, how);
        QFETCH(int, col);
        QFETCH(int, row);
        StringGrid* grid = form_->inputGrid;
        grid->setCurrentCell(0, 2);
        Type("abc");
        QVERIFY(grid->isEditing());
        switch (how) {
            case 0:
                Click(grid, 1, 3);
                break;
            case 1:
                Key(Qt::Key_Tab);
                break;
            case 2:
                Key(Qt::Key_Down);
                break;
            case 3:
                Key(Qt::Key_Up);
                break;
            case 4:
                form_->after->setFocus();
                break;
        }
        QVERIFY(!grid->isEditing());
        QVERIFY(!grid->editor()->isVisible());
        QCOMPARE(form_->input.Cell(0, 2), "abc");
        QCOMPARE(grid->currentCol(), col);
        QCOMPARE(grid->currentRow(), row);
        // Only the focus-out case moves the focus to the field. The others leave it on the grid,
        // not on the closed editor.
        QCOMPARE(Focus(), how == 4 ? static_cast<QWidget*>(form_->after) : grid);
    }

    void tabWrapsWithinTheInputTable() {
        StringGrid* grid = form_->inputGrid;
        // From (0,1), Tab goes along the row and then to the next row. Shift+Tab from the first
        // data cell wraps to the last, (1,4), and Tab from there wraps back to (0,1), so the focus
        // never leaves the input grid.
        struct Step {
            Qt::KeyboardModifiers mods;
            int col;
            int32_t row;
        } steps[] = {
            {Qt::NoModifier, 1, 1},    {Qt::NoModifier, 0, 2},    {Qt::ShiftModifier, 1, 1},
            {Qt::ShiftModifier, 0, 1}, {Qt::ShiftModifier, 1, 4},  // back to the last cell
            {Qt::NoModifier, 0, 1},                                // and forward past it
        };
        for (const Step& s : steps) {
            Key(Qt::Key_Tab, s.mods);
            QCOMPARE(Focus(), grid);
            QCOMPARE(grid->currentCol(), s.col);
            QCOMPARE(grid->currentRow(), s.row);
            // The current cell is in view: back in the first column, the
            // dates show again.
            QVERIFY(grid->leftCol() <= s.col);
            if (s.col == 0) QCOMPARE(grid->leftCol(), 0);
        }
        // With more rows than fit, beside the vertical scroll bar, typing
        // a date and a value row after row.
        form_->input.SetRowCount(200);
        // Two hundred rows bring the vertical bar, and the columns no longer fit beside it. After
        // each Tab into column 0, the grid must scroll back to leftCol 0 and keep the current row
        // in view.
        grid->setCurrentCell(0, 1);
        for (int32_t row = 1; row <= 30; ++row) {
            Type("01.01.2001");
            Key(Qt::Key_Tab);
            QCOMPARE(grid->currentCol(), 1);
            Type("9,9");
            Key(Qt::Key_Tab);
            QCOMPARE(grid->currentCol(), 0);
            QCOMPARE(grid->currentRow(), row + 1);
            QCOMPARE(grid->leftCol(), 0);
            QVERIFY(grid->currentRow() >= grid->topRow());
        }
        form_->input.SetRowCount(5);
        grid->setCurrentCell(1, 4);
        Type("x");
        // Back to five rows, Tab from the open editor in the last cell commits the text, closes
        // the editor and wraps to (0,1).
        Key(Qt::Key_Tab);  // from inside the editor too
        QVERIFY(!grid->isEditing());
        QCOMPARE(Focus(), grid);
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(grid->currentCol(), 0);
    }

    void headerRowsCanBeNeitherSelectedNorEdited() {
        StringGrid* grid = form_->inputGrid;
        grid->setCurrentCell(1, 2);
        // A click on the header, two Ups and Ctrl+Home all leave row 1 current: the header row is
        // never entered.
        Click(grid, 0, 0);
        Key(Qt::Key_Up);
        Key(Qt::Key_Up);
        Key(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(grid->currentRow(), 1);
        // Selection lists the left column, top row, right column and bottom row.
        QCOMPARE(grid->selection(), (StringGrid::Selection{0, 1, 0, 1}));
        // Extending the selection upward stops at row 1.
        Key(Qt::Key_Down, Qt::ShiftModifier);
        Key(Qt::Key_Up, Qt::ShiftModifier);
        Key(Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(grid->selection().top, 1);
        Type("z");
        QCOMPARE(form_->input.Cell(0, 0), "Введите  даты событий");
        QCOMPARE(form_->input.Cell(0, 1), "z");

        // Once the count drops the header row, row 0 is an ordinary row.
        Key(Qt::Key_Return);
        // Setting the count to 0 drops the fixed row, and growing back to 3 does not restore it. A
        // click can then make row 0 current, and typing writes into it.
        form_->input.SetRowCount(0);
        form_->input.SetRowCount(3);
        Click(grid, 0, 0);
        QCOMPARE(grid->currentRow(), 0);
        Type("h");
        QCOMPARE(form_->input.Cell(0, 0), "h");
    }

    void resultTableIsReadOnlyAndTabLeavesIt() {
        StringGrid* grid = form_->resultGrid;
        form_->result.SetCell(1, 1, "42");
        grid->setFocus();
        QTRY_COMPARE(Focus(), grid);
        Click(grid, 1, 1);
        QCOMPARE(grid->currentCol(), 1);
        // Typing, Backspace, Return, F2 and a paste open no editor and change nothing.
        for (Qt::Key key : {Qt::Key_X, Qt::Key_Backspace, Qt::Key_Return, Qt::Key_F2}) Key(key);
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        Key(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!grid->isEditing());
        QCOMPARE(form_->result.Cell(1, 1), "42");
        Key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
        // Tab leaves the result grid for the next widget instead of wrapping inside the table.
        Key(Qt::Key_Tab);
        QCOMPARE(Focus(), form_->after);
    }

    void scrollBarsOnlyWhileCellsDoNotFit() {
        // Both tables' columns fit their width only while no vertical bar
        // takes room from them.
        struct Case {
            bool input;
            int32_t rows;
            bool vertical;
            bool horizontal;
        } cases[] = {{true, 5, false, false},  {true, 6, true, true},  {true, 2, false, false},
                     {false, 6, false, false}, {false, 7, true, true}, {false, 1, false, false}};
        // Five input rows fit. A sixth brings the vertical bar, whose width leaves the columns too
        // little room, so the horizontal bar appears too. The result grid fits six rows and needs
        // both bars from seven.
        for (const Case& c : cases) {
            StringGrid* grid = c.input ? form_->inputGrid : form_->resultGrid;
            (c.input ? form_->input : form_->result).SetRowCount(c.rows);
            QCOMPARE(grid->verticalScrollBar()->isVisible(), c.vertical);
            QCOMPARE(grid->horizontalScrollBar()->isVisible(), c.horizontal);
        }
    }

    void currentCellStaysOutOfHeadersAndFollowsTheRowCount() {
        CellTable table(2, 10, 1);
        StringGrid grid(&table, InputTableSettings());
        QCOMPARE(grid.currentRow(), 1);
        // The grid is never shown, yet row 0 is refused while there is a header row.
        grid.setCurrentCell(0, 0);
        QCOMPARE(grid.currentRow(), 1);
        grid.setCurrentCell(1, 7);
        // Shrinking the count to 4 moves the current row from 7 to the new last row, 3, keeping
        // column 1. Growing back does not return it to 7.
        table.SetRowCount(4);
        QCOMPARE(grid.currentRow(), 3);
        QCOMPARE(grid.currentCol(), 1);
        table.SetRowCount(10);
        QCOMPARE(grid.currentRow(), 3);
        // Without header rows the current cell may go to row 0.
        table.SetRowCount(0);
        QCOMPARE(grid.currentRow(), 0);
    }

    void hiddenGridScrollsByItsOwnSize() {
        CellTable table(3, 12, 1);
        StringGrid grid(&table, ResultTableSettings());
        grid.setGeometry(40, 432, 777, 169);
        grid.setCurrentCell(0, 5);
        QCOMPARE(grid.topRow(), 1);
        // The grid is never shown, yet it scrolls by its own geometry: making row 5 current leaves
        // topRow at 1, while row 11 makes it scroll.
        grid.setCurrentCell(0, 11);
        QCOMPARE(grid.topRow(), 7);  // rows 7 to 11 fill the room under the bar
    }

    void textBeyondTheRowCountShowsWhenTheCountGrows() {
        StringGrid* grid = form_->inputGrid;
        // Text stored at row 7 of a five-row table is kept but out of reach: Ctrl+End stops at row
        // 4.
        form_->input.SetCell(1, 7, "seven");
        Key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid->currentRow(), 4);
        // Once the count is 8, row 7 can be reached and shows its text, while row 6 stays blank.
        form_->input.SetRowCount(8);
        Key(Qt::Key_End, Qt::ControlModifier);
        Key(Qt::Key_Left);
        QCOMPARE(grid->currentRow(), 7);
        QVERIFY(grid->viewport()->rect().contains(grid->cellRect(0, 7)));
        QVERIFY(CellShowsSomething(grid, 1, 7));
        QVERIFY(!CellShowsSomething(grid, 1, 6));
        Key(Qt::Key_Right);
        Key(Qt::Key_Return);
        QCOMPARE(grid->editor()->text(), QStringLiteral("seven"));
    }

    void hugeRowCountCostsNothingPerRow() {
        StringGrid* grid = form_->inputGrid;
        Key(Qt::Key_End, Qt::ControlModifier);
        grid->viewport()->grab();
        const std::size_t stored = form_->input.StoredRowCount();
        const long before = ResidentKb();
        QVERIFY(before > 0);
        // Each pass jumps to the last row, checks that it is in view with the scroll bar at its
        // maximum, pages up and back, and paints once. The table's stored row count must not
        // change, and resident memory may grow by less than 4096 kB.
        for (int32_t count : {500000001, 2147483647, 500000001}) {
            form_->input.SetRowCount(count);
            Key(Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(grid->currentRow(), count - 1);
            QCOMPARE(grid->topRow(), grid->verticalScrollBar()->maximum());
            QVERIFY(grid->viewport()->rect().contains(grid->cellRect(1, count - 1)));
            Key(Qt::Key_PageUp);
            Key(Qt::Key_End, Qt::ControlModifier);
            grid->viewport()->grab();
        }
        QCOMPARE(form_->input.StoredRowCount(), stored);
        const long grown = ResidentKb() - before;
        QVERIFY2(grown < 4096,
                 qPrintable(QStringLiteral("resident memory grew by %1 kB").arg(grown)));
        // The last count was 500000001, so typing writes into the last row, 500000000, in column
        // 1, where Ctrl+End left the current cell.
        Type("last");
        QCOMPARE(form_->input.Cell(1, 500000000), "last");
    }

    void selectCopyAndPasteBlocks() {
        StringGrid* grid = form_->inputGrid;
        form_->input.SetCell(0, 1, "a");
        form_->input.SetCell(1, 1, "b");
        form_->input.SetCell(0, 2, "c");
        form_->input.SetCell(1, 2, "d");
        Click(grid, 0, 1);
        Key(Qt::Key_Down, Qt::ShiftModifier);
        Key(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(grid->selection(), (StringGrid::Selection{0, 1, 1, 2}));
        Key(Qt::Key_C, Qt::ControlModifier);
        // Copy joins a row's cells with tabs and the rows with newlines, with no newline after the
        // last row.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a\tb\nc\td"));

        const QPoint from = grid->cellRect(1, 3).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(grid->viewport(), grid->cellRect(0, 2).center());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(0, 2).center());
        // Dragging up and to the left, from (1,3) to (0,2), still gives a selection ordered left,
        // top, right, bottom.
        QCOMPARE(grid->selection(), (StringGrid::Selection{0, 2, 1, 3}));

        // Three columns onto two, four rows from row 3 of five: the third
        // column is dropped, rows 5 and 6 go to the store unseen.
        grid->setCurrentCell(0, 3);
        // Windows line ends are accepted. The line "\t" gives two empty cells, and "last" leaves
        // column 1 empty.
        QGuiApplication::clipboard()->setText(QStringLiteral("x\ty\tz\r\np\tq\r\n\t\r\nlast\r\n"));
        Key(Qt::Key_V, Qt::ControlModifier);
        const char* expected[][2] = {{"x", "y"}, {"p", "q"}, {"", ""}, {"last", ""}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c) QCOMPARE(form_->input.Cell(c, 3 + r), expected[r][c]);
        QCOMPARE(form_->input.RowCount(), 5);
        QCOMPARE(form_->input.Cell(2, 3), "");
        // The selection covers only the pasted rows within the count, rows 3 and 4.
        QCOMPARE(grid->selection(), (StringGrid::Selection{0, 3, 1, 4}));

        // While editing, a block still pastes as a block.
        grid->setCurrentCell(1, 1);
        Type("zz");
        QGuiApplication::clipboard()->setText(QStringLiteral("m\nn"));
        Key(Qt::Key_V, Qt::ControlModifier);
        // The pasted block replaces the text being typed and closes the editor.
        QVERIFY(!grid->isEditing());
        QCOMPARE(form_->input.Cell(1, 1), "m");
        QCOMPARE(form_->input.Cell(1, 2), "n");
    }

    // In both grids, Ctrl+A selects every body row and column, moves the current cell to (0,1) and
    // scrolls to the top.
    void ctrlASelectsEveryCell() {
        for (StringGrid* grid : {form_->inputGrid, form_->resultGrid}) {
            CellTable& table = *grid->table();
            table.SetCell(0, 1, "a");
            table.SetCell(1, table.RowCount() - 1, "z");
            grid->setFocus();
            grid->setCurrentCell(1, table.RowCount() - 1);
            Key(Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(grid->selection(),
                     (StringGrid::Selection{0, 1, table.ColCount() - 1, table.RowCount() - 1}));
            QCOMPARE(grid->currentCol(), 0);
            QCOMPARE(grid->currentRow(), 1);
            QCOMPARE(grid->topRow(), 1);
            Key(Qt::Key_C, Qt::ControlModifier);
            const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
            // The copy has one line per body row: four for the input grid and one for the result
            // grid, where "a" and "z" share row 1.
            QCOMPARE(lines.size(), table.RowCount() - 1);
            QCOMPARE(lines.front().split('\t').size(), table.ColCount());
            QVERIFY(lines.front().startsWith("a\t") && lines.back().split('\t').at(1) == "z");
        }
    }

    // Every row of a huge table selected: copying it would take the memory
    // of the machine, so copy refuses with a message and changes nothing.
    void copyOfTooManyRowsIsRefused() {
        StringGrid* grid = form_->inputGrid;
        form_->input.SetRowCount(2147483647);
        Key(Qt::Key_A, Qt::ControlModifier);
        // Body rows run from 1 to 2147483646 below the header.
        QCOMPARE(grid->selection(), (StringGrid::Selection{0, 1, 1, 2147483646}));
        QGuiApplication::clipboard()->setText("before");
        const QString message =
            ErrorBoxDuring([&] { QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier); });
        QCOMPARE(message, QString("Выделено слишком много строк для копирования (2147483646 "
                                  "строк): в буфер обмена можно скопировать не более 1000000 "
                                  "строк."));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
        // A block of the largest size that may be copied still is.
        form_->input.SetRowCount(StringGrid::kMaxCopiedRows + 1);
        form_->input.SetCell(0, StringGrid::kMaxCopiedRows, "last");
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(ErrorBoxDuring([&] { QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier); }),
                 QString());
        QVERIFY(QGuiApplication::clipboard()->text().endsWith("\nlast\t"));
    }

    // The menu key, Shift+F10 and a menu asked for by the keyboard open at
    // the current cell; the mouse's opens where it was clicked.
    void menuKeysOpenTheMenuAtTheCurrentCell_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("atCell");
        QTest::newRow("menu key") << 0 << true;
        QTest::newRow("Shift+F10") << 1 << true;
        QTest::newRow("menu event from the keyboard") << 2 << true;
        QTest::newRow("menu event from the mouse") << 3 << false;
    }
    void menuKeysOpenTheMenuAtTheCurrentCell() {
        QFETCH(int, how);
        QFETCH(bool, atCell);
        StringGrid* grid = form_->inputGrid;
        grid->setCurrentCell(1, 3);
        const QPoint mouse = grid->mapToGlobal(QPoint(20, 30));
        const ShownMenu menu = MenuDuring([&] {
            if (how == 0) Key(Qt::Key_Menu);
            if (how == 1) Key(Qt::Key_F10, Qt::ShiftModifier);
            // A context-menu event built by hand, marked as coming from the keyboard or from the
            // mouse at the same point.
            if (how >= 2) {
                QContextMenuEvent event(
                    how == 2 ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse,
                    grid->viewport()->mapFromGlobal(mouse), mouse);
                // The platform sends the keyboard's to the focus widget, the
                // mouse's to the widget under it.
                QApplication::sendEvent(how == 2 ? static_cast<QWidget*>(grid) : grid->viewport(),
                                        &event);
            }
        });
        QVERIFY(menu.shown);
        // Keyboard requests place the menu's top-left at the current cell's bottom-left corner in
        // global coordinates. The mouse request places it at the pointer, 20 by 30 pixels into the
        // grid.
        const QPoint cell = grid->viewport()->mapToGlobal(grid->cellRect(1, 3).bottomLeft());
        QCOMPARE(menu.pos, atCell ? cell : mouse);
        // MenuDuring leaves separators out, so these two captions are the menu's only actions.
        QCOMPARE(menu.items, (QStringList{"Копировать", "Вставить"}));
    }

    // A dark desktop: texts, backgrounds and lines come from the palette,
    // readable on each other.
    void paintsFromThePalette() {
        // Dark colours for every role the grid may paint with, set on the window so the grid
        // inherits them.
        QPalette dark;
        dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
        dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
        dark.setColor(QPalette::Highlight, QColor(0x1c, 0x4e, 0x80));
        dark.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
        dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
        dark.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
        dark.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
        form_->window.setPalette(dark);
        StringGrid* grid = form_->inputGrid;
        form_->input.SetCell(0, 1, "ШШШШ");
        form_->input.SetCell(1, 2, "ШШШШ");
        form_->input.SetCell(1, 3, "ШШШШ");
        grid->setCurrentCell(1, 2);
        Key(Qt::Key_Down, Qt::ShiftModifier);  // (1, 3) current, (1, 2) highlighted
        const QImage image = grid->viewport()->grab().toImage();

        const struct {
            const char* what;
            int col;
            int32_t row;
            QPalette::ColorRole background, text;
        } cells[] = {
            {"header", 0, 0, QPalette::Button, QPalette::ButtonText},
            {"body", 0, 1, QPalette::Base, QPalette::Text},
            {"selected", 1, 2, QPalette::Highlight, QPalette::HighlightedText},
            {"current", 1, 3, QPalette::Base, QPalette::Text},
        };
        for (const auto& c : cells) {
            const CellColours seen = ColoursOf(image, grid->cellRect(c.col, c.row));
            QVERIFY2(seen.background == dark.color(c.background), c.what);
            // The background must match its role exactly. The text may differ by up to 48 per
            // channel for antialiasing, but must reach a contrast of at least 7 against its
            // background.
            QVERIFY2(Distance(seen.text, dark.color(c.text)) <= 48, c.what);
            QVERIFY2(Contrast(seen.text, seen.background) >= 7, c.what);
        }
        // The line below a body cell: visible on the background, but nearer
        // to it than to the text.
        const QRect body = grid->cellRect(0, 1);
        // The pixel just under the body cell lies on the line between rows.
        const QColor line = image.pixelColor(body.center().x(), body.bottom() + 1);
        const double base = Luminance(dark.color(QPalette::Base));
        QVERIFY(Contrast(line, dark.color(QPalette::Base)) >= 1.5);
        QVERIFY(std::abs(Luminance(line) - base) <
                std::abs(Luminance(line) - Luminance(dark.color(QPalette::Text))));
        // The empty area after the last column is the table's background.
        const QImage full = grid->viewport()->grab().toImage();
        // The pixel 2 pixels in from the bottom-right lies past the last column and row, where
        // only the background is painted.
        QCOMPARE(full.pixelColor(full.width() - 2, full.height() - 2), dark.color(QPalette::Base));
    }
};

}  // namespace torv

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The QApplication must exist on both paths. With --show as the first argument the demo runs
    // instead of the tests; otherwise every argument goes to qExec, so Qt Test's own options still
    // work.
    if (argc > 1 && qstrcmp(argv[1], "--show") == 0) return torv::ShowGridDemo();
    torv::StringGridTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "string_grid_test.moc"
