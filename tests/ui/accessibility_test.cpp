// The window as assistive technology reads it through Qt's accessibility
// interfaces (what the AT-SPI bridge passes on to a screen reader).

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <limits>
#include <memory>

#include "ui/grid/string_grid.h"
#include "ui/window/main_window.h"
#include "ui/window/run_progress.h"
#include "window_test_support.h"

using namespace torv;

namespace {

// Returns null when Qt has no accessible interface for the object.
QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QString Name(QAccessibleInterface* iface) {
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

// Every object below `root` whose widget is of the given kind, depth first.
void Collect(QAccessibleInterface* root, QList<QAccessibleInterface*>& out) {
    // Null children, cells and column headers are skipped, so the walk never descends into a
    // grid's cells (up to INT_MAX of them in the huge-table test). The walk is depth first,
    // pre-order.
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (!child || child->role() == QAccessible::Cell ||
            child->role() == QAccessible::ColumnHeader)
            continue;
        out.append(child);
        Collect(child, out);
    }
}

}  // namespace

// Each test gets a new main window and reads it only through Qt's accessibility interfaces, as a
// screen reader would.
class AccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm2> form_;

    // Null when the grid has no accessible interface or that interface is not a table.
    QAccessibleTableInterface* table(StringGrid* grid) {
        QAccessibleInterface* iface = Accessible(grid);
        return iface ? iface->tableInterface() : nullptr;
    }
    // Types a row count into Edit1 and clicks Button8; after confirm("3") the input table reports
    // three body rows.
    void confirm(const QString& count) {
        testing::Edit1(*form_)->setText(count);
        QTest::mouseClick(testing::Button8(*form_), Qt::LeftButton);
    }

private slots:
    // Waiting for the window to be exposed gives real geometry and focus, which hit testing and
    // the focus checks depend on.
    void init() {
        form_ = std::make_unique<testing::AssembledWindow>(RegionalSettings{});
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    // Destroying the window after each test keeps every test's starting state the same.
    void cleanup() { form_.reset(); }

    // The role is stored as int so that QFETCH can carry it. Each name is compared verbatim,
    // character for character.
    void controlsAreNamedInRussian_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("count field") << "Edit1" << int(QAccessible::EditableText)
                                     << "Введите количество прогрнозируемых вводных данных";
        QTest::newRow("end date field")
            << "Edit2" << int(QAccessible::EditableText) << "Введите дату окончания прогноза";
        QTest::newRow("threshold field")
            << "Edit3" << int(QAccessible::EditableText) << "Введите порог защиты от помех";
        QTest::newRow("run button") << "Button1" << int(QAccessible::Button) << "Запуск расчета";
        QTest::newRow("input table")
            << "StringGrid1" << int(QAccessible::Table) << "Вводные данные";
        QTest::newRow("result table")
            << "StringGrid3" << int(QAccessible::Table) << "Результаты прогноза";
    }
    void controlsAreNamedInRussian() {
        QFETCH(QString, object);
        QFETCH(int, role);
        QFETCH(QString, name);
        // Found by walking the tree from the window, as a client does.
        QList<QAccessibleInterface*> all;
        Collect(Accessible(form_.get()), all);
        QAccessibleInterface* found = nullptr;
        // If two objects share a name, the last one found wins.
        for (QAccessibleInterface* iface : all)
            if (iface->object() && iface->object()->objectName() == object) found = iface;
        QVERIFY2(found, qPrintable(object));
        QCOMPARE(int(found->role()), role);
        QCOMPARE(Name(found), name);
        // The parent must be the window itself, so no container sits between the window and its
        // controls in the tree.
        QCOMPARE(found->parent()->object(), form_.get());
    }

    void gridIsATableWithHeadersCellsAndTheCurrentCell() {
        confirm("3");
        StringGrid* grid = testing::StringGrid1(*form_);
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        // setCurrentCell takes the column first, then the grid row. Grid row 3 is accessible row
        // 2, because the header row is not counted in the table interface, yet the description
        // below says «строка 3».
        grid->setCurrentCell(0, 3);
        QTest::keyClicks(grid, "12.01.2022");
        // Typing opened an editor, which now has the focus, so Return goes to it and commits the
        // text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        grid->setCurrentCell(1, 2);

        QAccessibleInterface* iface = Accessible(grid);
        QAccessibleTableInterface* t = table(grid);
        QVERIFY(t);
        QCOMPARE(t->rowCount(), 3);
        QCOMPARE(t->columnCount(), 2);
        QCOMPARE(t->columnDescription(1), QString("Введите  значения событий"));
        // The cells row by row, the header row first.
        QCOMPARE(iface->childCount(), 4 * 2);
        QCOMPARE(iface->child(0)->role(), QAccessible::ColumnHeader);
        QCOMPARE(Name(iface->child(1)), QString("Введите  значения событий"));
        for (int i = 0; i < iface->childCount(); ++i)
            QCOMPARE(iface->indexOfChild(iface->child(i)), i);

        QAccessibleInterface* cell = t->cellAt(2, 0);
        QVERIFY(cell && cell->isValid());
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(Name(cell), QString("12.01.2022"));
        QCOMPARE(cell->text(QAccessible::Description), QString("Введите  даты событий, строка 3"));
        // Cell (2, 0) is child (2 + 1) * 2 + 0 = 6; getting the same pointer back shows the cell
        // interfaces are kept, not rebuilt.
        QCOMPARE(cell, iface->child(3 * 2 + 0));  // the same object again
        QAccessibleTableCellInterface* c = cell->tableCellInterface();
        QVERIFY(c);
        QCOMPARE(c->rowIndex(), 2);
        QCOMPARE(c->columnIndex(), 0);
        QCOMPARE(c->columnHeaderCells().size(), 1);
        QCOMPARE(Name(c->columnHeaderCells().front()), QString("Введите  даты событий"));
        QCOMPARE(c->table(), iface);
        // The cell is neither focused nor selected, but it is editable.
        QVERIFY(!cell->state().focused && !cell->state().selected);
        QVERIFY(cell->state().editable);

        // The current cell has the focus and is the selection.
        QAccessibleInterface* current = iface->focusChild();
        QVERIFY(current);
        QCOMPARE(current, t->cellAt(1, 1));
        QVERIFY(current->state().focused && current->state().selected);
        QCOMPARE(t->selectedCellCount(), 1);
        QCOMPARE(t->selectedCells(), QList<QAccessibleInterface*>{current});
        // Hit testing finds the cell under a point of the screen.
        QCOMPARE(iface->childAt(current->rect().center().x(), current->rect().center().y()),
                 current);

        // Ctrl+A: every body row and column.
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A selects 3 body rows times 2 columns, so 6 cells; the header row is not included.
        QCOMPARE(t->selectedCellCount(), 6);
        QCOMPARE(t->selectedRowCount(), 3);
        QCOMPARE(t->selectedColumns(), (QList<int>{0, 1}));
        QVERIFY(t->isRowSelected(2) && t->isColumnSelected(0));

        // The editor is named after the place of the cell it edits.
        grid->setCurrentCell(1, 3);
        // F2 opens the editor on column 1, grid row 3. Its name joins the column header and the
        // row, like a cell's description does.
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(grid->isEditing());
        QCOMPARE(Name(Accessible(grid->editor())), QString("Введите  значения событий, строка 3"));
        // While editing, the focus child is the editor, not the cell under it.
        QCOMPARE(iface->focusChild(), Accessible(grid->editor()));

        // Fewer rows: the cells past the end go.
        confirm("1");
        QCOMPARE(t->rowCount(), 1);
        QVERIFY(!t->cellAt(2, 0));
        QCOMPARE(Name(t->cellAt(0, 0)), QString());
    }

    // A row count of 2147483647 includes the header row, so 2147483646 body rows remain. The child
    // count, (2147483646 + 1) * 2, overflows int and is capped at INT_MAX.
    void hugeTableCostsNothingPerRow() {
        QAccessibleTableInterface* t = table(testing::StringGrid1(*form_));
        QAccessibleInterface* iface = Accessible(testing::StringGrid1(*form_));
        form_->inputTable().SetRowCount(2147483647);
        QCOMPARE(t->rowCount(), 2147483646);
        QCOMPARE(iface->childCount(), std::numeric_limits<int>::max());
        // SetCell takes the column first; grid row 2147483646 is accessible row 2147483645.
        form_->inputTable().SetCell(1, 2147483646, "последняя");
        QAccessibleInterface* last = t->cellAt(2147483645, 1);
        QVERIFY(last);
        QCOMPARE(Name(last), QString("последняя"));
        QCOMPARE(last->text(QAccessible::Description),
                 QString("Введите  значения событий, строка 2147483646"));
        // The last row lies far outside the viewport, so its cell is marked offscreen.
        QVERIFY(last->state().offscreen);
        // Its index, 2147483647 * 2 - 1, does not fit in an int, so -1 is returned.
        QCOMPARE(iface->indexOfChild(last), -1);  // beyond what an index can say
        QTest::keyClick(testing::StringGrid1(*form_), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(t->selectedRowCount(), 2147483646);
        // 2147483646 rows times 2 columns is capped at INT_MAX like the child count, and the row
        // list stops at 1024 entries.
        QCOMPARE(t->selectedCellCount(), std::numeric_limits<int>::max());
        QCOMPARE(t->selectedRows().size(), 1024);  // listed as far as anyone reads
    }

    void progressDialogIsNamedAndEscapeCancels() {
        RunSession session;
        RunProgressDialog dialog(session, form_.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(Name(Accessible(&dialog)), QString("Ход расчета"));
        QCOMPARE(Name(Accessible(dialog.findChild<QProgressBar*>())), QString("Выполнено"));
        QCOMPARE(Name(Accessible(dialog.cancelButton())), QString("Отмена"));
        // Escape acts as the cancel button: the button is disabled and the dialog stays open.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // Cancelled, and open until the run has stopped.
        QVERIFY(!dialog.cancelButton()->isEnabled());
        QVERIFY(dialog.isVisible());
    }
};

// QTEST_MAIN supplies main() with a QApplication; the .moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
