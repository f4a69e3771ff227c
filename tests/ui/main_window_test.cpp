/*
 * Drives the assembled main window with Qt Test, using a fresh window for each slot: init builds
 * and shows it, and cleanup destroys it, so nothing carries from one slot to the next. The slots
 * type into the fields and grid cells, click buttons or press keys, then check the window's
 * tables, the session's record and any message box that opened. WithErrorBox from the support
 * header runs one step and reports whether an error box appeared, with its text, title, icon and
 * button count. Each _data slot fills rows that the slot of the same name fetches.
 */
#include "ui/window/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "ui/grid/string_grid.h"
#include "window_test_support.h"

using namespace torv;

using torv::testing::ErrorBox;
using torv::testing::TypeExampleRows;
using torv::testing::WithErrorBox;

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Holds an AssembledWindow through its TForm2 base. Its widgets are reached through the
    // testing accessors, and its data through the form's tables and session.
    std::unique_ptr<TForm2> form_;

    // The count the form took from the count field: 0 before any confirmation, and kept as given
    // for zero or negative texts (see countConfirmation_data).
    int32_t inputCount() const { return form_->form().InputCount(); }
    // Number of events in the session's record, or 0 while no run has left a record, so tests can
    // compare before the first run without a null check.
    int eventCount() const {
        const auto record = form_->session().Record();
        return record ? static_cast<int>(record->events.size()) : 0;
    }

    // Sets the count field's text directly rather than typing it, then clicks the confirming
    // button. That is Button8 unless another is given, as countConfirmation does with Button4. A
    // text that does not convert opens an error box, so callers that expect one wrap the call in
    // WithErrorBox.
    void confirm(const QString& text, QPushButton* button = nullptr) {
        testing::Edit1(*form_)->setText(text);
        QTest::mouseClick(button ? button : testing::Button8(*form_), Qt::LeftButton);
    }
    // Writes a date into column 0 and a value into column 1 of one input row. setCurrentCell takes
    // the column first. Typing opens the grid's editor and writes at once, and the next
    // setCurrentCell closes it. Row 0 holds the headers, so data rows start at 1.
    void typeRow(int32_t row, const QString& date, const QString& value) {
        testing::StringGrid1(*form_)->setCurrentCell(0, row);
        QTest::keyClicks(testing::StringGrid1(*form_), date);
        testing::StringGrid1(*form_)->setCurrentCell(1, row);
        QTest::keyClicks(testing::StringGrid1(*form_), value);
    }

private slots:
    void init() {
        form_ = std::make_unique<testing::AssembledWindow>(
            RegionalSettings{});  // dd.MM.yyyy, decimal comma
        form_->show();
        // The slots move focus and click at widget positions, which needs the window mapped on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() { form_.reset(); }

    // The window as it opens: headers in the tables, five input rows (the header plus four), two
    // result rows, empty fields, the encoded-date grid hidden and a count of 0.
    void startState() {
        QCOMPARE(form_->windowTitle(), QString("Form2"));
        QCOMPARE(form_->inputTable().Cell(0, 0), "Введите  даты событий");
        QCOMPARE(form_->inputTable().Cell(1, 0), "Введите  значения событий");
        QCOMPARE(form_->inputTable().RowCount(), 5);
        QCOMPARE(form_->encodedTable().Cell(0, 0), "Закодированная дата");
        QCOMPARE(form_->resultTable().RowCount(), 2);
        QCOMPARE(form_->resultTable().Cell(2, 0),
                 "Остаток от разложения в Торв ряд (около 0 - событие прошло проверку)");
        QVERIFY(testing::Edit1(*form_)->text().isEmpty() &&
                testing::Edit2(*form_)->text().isEmpty() &&
                testing::Edit3(*form_)->text().isEmpty());
        QVERIFY(!testing::StringGrid2(*form_)->isVisible());
        QCOMPARE(testing::Button3(*form_)->text(),
                 QString("Введите количество прогрнозируемых вводных данных - "));
        QCOMPARE(testing::Button5(*form_)->text(), QString("Введите порог защиты от помех "));
        QCOMPARE(inputCount(), 0);
        // The fields take texts of any length.
        for (QLineEdit* e :
             {testing::Edit1(*form_), testing::Edit2(*form_), testing::Edit3(*form_)}) {
            // 100000 is above QLineEdit's default maximum length of 32767. Keeping every character
            // therefore shows that all three fields have that limit raised.
            e->setText(QString(100000, '7'));
            QCOMPARE(e->text().size(), 100000);
            e->clear();
        }
        // Typed characters go into column 0, row 1.
        QCOMPARE(QApplication::focusWidget(), testing::StringGrid1(*form_));
        QTest::keyClicks(QApplication::focusWidget(), "7");
        QCOMPARE(form_->inputTable().Cell(0, 1), "7");
        // Caption buttons take the focus and change nothing.
        for (QPushButton* b : {testing::Button2(*form_), testing::Button3(*form_),
                               testing::Button5(*form_), testing::Button7(*form_)}) {
            // Each click leaves the focus on the clicked button itself, while the count and the
            // row count stay as they were.
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), b);
        }
        QCOMPARE(inputCount(), 0);
        QCOMPARE(form_->inputTable().RowCount(), 5);
    }

    void windowSettingsAndTabOrder() {
        const Qt::WindowFlags flags = form_->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(flags & Qt::WindowType_Mask,
                 Qt::Window);  // a normal window keeps its taskbar entry
        QCOMPARE(form_->minimumSize(), form_->maximumSize());
        // Equal minimum and maximum sizes fix the window's size, and the expected sizes scale with
        // logical DPI over 96. At 120 DPI the scale is 1.25, so the window must be qRound(1046.25)
        // = 1046 wide and qRound(818.75) = 819 high, and Button8's rectangle scales the same way.
        const double scale = form_->logicalDpiY() / 96.0;
        QCOMPARE(form_->width(), qRound(837 * scale));
        QCOMPARE(form_->height(), qRound(655 * scale));
        QCOMPARE(testing::Button8(*form_)->geometry(),
                 QRect(qRound(240 * scale), qRound(144 * scale), qRound(337 * scale),
                       qRound(41 * scale)));
        QCOMPARE(form_->font().pointSize(), 8);
        // Tab order from the result table on (the hidden table takes no focus).
        QWidget* order[] = {
            testing::StringGrid3(*form_), testing::Button1(*form_), testing::Button2(*form_),
            testing::Button7(*form_),     testing::Edit1(*form_),   testing::Button8(*form_),
            testing::Edit2(*form_),       testing::Button3(*form_), testing::Button4(*form_),
            testing::Edit3(*form_),       testing::Button5(*form_)};
        // The walk starts with the result grid focused, so order[0] is the start and each of the
        // ten Tab presses must land on the next entry.
        testing::StringGrid3(*form_)->setFocus();
        for (std::size_t i = 1; i < std::size(order); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
    }

    // Each case runs twice, confirmed with Button8 and then with Button4, whose row name gets a
    // suffix. A count n gives n + 1 input rows with one fixed header row, so "$1F" and "0x1f" give
    // 31 and 32 rows. Leading blanks are accepted but a trailing blank is not. A text that fails
    // or overflows int32, as 2147483648 does, leaves the count at 0 and the five starting rows. A
    // count of 0, a negative count and 2147483647 each leave one row and no fixed row.
    void countConfirmation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("viaButton4");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("inputCount");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("fixedRows");
        const struct {
            const char* name;
            const char* text;
            bool valid;
            int inputCount, rowCount, fixedRows;
        } cases[] = {
            {"12", "12", true, 12, 13, 1},
            {"blanks before", "  12", true, 12, 13, 1},
            {"hexadecimal", "$1F", true, 31, 32, 1},
            {"0x", "0x1f", true, 31, 32, 1},
            {"too large", "2147483648", false, 0, 5, 1},
            {"trailing blank", "12 ", false, 0, 5, 1},
            {"empty", "", false, 0, 5, 1},
            {"zero", "0", true, 0, 1, 0},
            {"negative", "-3", true, -3, 1, 0},
            {"largest", "2147483647", true, 2147483647, 1, 0},
        };
        for (const bool viaButton4 : {false, true}) {
            for (const auto& c : cases) {
                QTest::newRow(QString("%1%2").arg(c.name, viaButton4 ? " (Button4)" : "").toUtf8())
                    << QString::fromUtf8(c.text) << viaButton4 << c.valid << c.inputCount
                    << c.rowCount << c.fixedRows;
            }
        }
    }
    void countConfirmation() {
        QFETCH(QString, text);
        QFETCH(bool, viaButton4);
        QFETCH(bool, valid);
        QFETCH(int, inputCount);
        QFETCH(int, rowCount);
        QFETCH(int, fixedRows);
        QPushButton* button = viaButton4 ? testing::Button4(*form_) : testing::Button8(*form_);
        const ErrorBox box = WithErrorBox([&] { confirm(text, button); });
        // An error box opens exactly when the case is invalid. Its text quotes the text as given,
        // so the empty case expects two bare quotes.
        QCOMPARE(box.shown, !valid);
        if (!valid) {
            QCOMPARE(box.text, QString("'%1' is not a valid integer value.").arg(text));
            QCOMPARE(box.title, QString("main_window_test"));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, 1);
        }
        // this-> is needed because the fetched local inputCount hides the member function of the
        // same name.
        QCOMPARE(this->inputCount(), inputCount);
        QCOMPARE(form_->inputTable().RowCount(), rowCount);
        QCOMPARE(form_->inputTable().FixedRows(), fixedRows);
    }

    void countKeepsTextsAndMovesTheCurrentCell() {
        confirm("5");
        typeRow(5, "05.12.2000", "1");
        confirm("2");
        QCOMPARE(form_->inputTable().RowCount(), 3);
        // Shrinking the count to 2 and growing it back to 5 brings back the date typed in row 5,
        // so texts past the row count are kept, not erased.
        confirm("5");
        QCOMPARE(form_->inputTable().Cell(0, 5), "05.12.2000");

        confirm("9");
        testing::StringGrid1(*form_)->setCurrentCell(1, 7);
        // With row 7 current in a table of count 9, a count of 3 makes the new last row, 3,
        // current and keeps column 1.
        confirm("3");
        QCOMPARE(testing::StringGrid1(*form_)->currentRow(), 3);
        QCOMPARE(testing::StringGrid1(*form_)->currentCol(), 1);
    }

    // Unlike confirm, the count and every text here are typed key by key. Values use the decimal
    // comma of the default settings, as in "1,5".
    void fullRunTypedIntoTheWidgets() {
        QTest::keyClicks(testing::Edit1(*form_), "5");
        QTest::mouseClick(testing::Button8(*form_), Qt::LeftButton);
        const char* rows[][2] = {{"01.01.2001", "3"},
                                 {"20.01.2001", "-1"},
                                 {"11.02.2001", "4"},
                                 {"02.03.2001", "1,5"},
                                 {"25.03.2001", "5"}};
        for (int r = 0; r < 5; ++r) typeRow(r + 1, rows[r][0], rows[r][1]);
        QTest::keyClicks(testing::Edit2(*form_), "30.06.2001");
        QTest::keyClicks(testing::Edit3(*form_), "0");
        const ErrorBox box =
            WithErrorBox([&] { QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton); });
        QVERIFY(!box.shown);
        QVERIFY(eventCount() > 0);
        // The result table has one header row plus one row per event, with at least one body row:
        // three events give 4 rows, and none gives 2.
        QCOMPARE(form_->resultTable().RowCount(), 1 + std::max(1, eventCount()));
        QVERIFY(!form_->resultTable().Cell(0, 1).empty());
        QVERIFY(!form_->resultTable().Cell(1, eventCount()).empty());
        // The encoded table's row 4 is compared with a fixed text for the date typed into input
        // row 4.
        QCOMPARE(form_->encodedTable().Cell(0, 4), "36952");
    }

    // A run typed into the window gives the checked-in output of torv-cli.
    void runsReproduceTheGoldenOutputs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<QString>("threshold");
        QTest::newRow("events") << "events"
                                << "31.12.2025"
                                << "5";
        QTest::newRow("shifts") << "shifts"
                                << "31.12.2004 12:00"
                                << "2";
    }
    void runsReproduceTheGoldenOutputs() {
        QFETCH(QString, name);
        QFETCH(QString, endDate);
        QFETCH(QString, threshold);
        // TORV_SOURCE_DIR is a string macro joined to the literal at compile time, so the golden
        // files are read from the source tree.
        QFile golden(QStringLiteral(TORV_SOURCE_DIR "/tests/golden/%1.tsv").arg(name));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QVERIFY(TypeExampleRows(*form_, name));
        testing::Edit2(*form_)->setText(endDate);
        testing::Edit3(*form_)->setText(threshold);
        const ErrorBox box =
            WithErrorBox([&] { QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton); });
        QVERIFY(!box.shown);
        QString shown;
        const CellTable& result = form_->resultTable();
        // Rebuilds the table as tab-separated text, header row 0 included, with exactly three
        // columns and a newline after every row, the last one too; the golden file must match that
        // layout.
        for (int32_t row = 0; row < result.RowCount(); ++row) {
            for (int col = 0; col < 3; ++col) {
                shown += (col ? "\t" : "") + QString::fromStdString(result.Cell(col, row));
            }
            shown += '\n';
        }
        // readAll gives raw bytes, decoded as UTF-8 for the Cyrillic headers. The comparison is
        // exact, so any change in a cell's formatting fails it.
        QCOMPARE(shown, QString::fromUtf8(golden.readAll()));
    }

    // F9 and Ctrl+Enter run as the run button does, with the focus in a
    // table, in its cell editor or in a field; the action is in the tables'
    // menus.
    void runKeysRunFromAnywhereInTheWindow() {
        QVERIFY(TypeExampleRows(*form_, "events"));
        testing::Edit2(*form_)->setText("31.12.2025");
        testing::Edit3(*form_)->setText("5");
        // The four cases cover F9, Ctrl with Return and Ctrl with keypad Enter. They are pressed
        // in the input grid, in its open cell editor, and in the threshold and end-date fields.
        const struct {
            QWidget* focus;
            QKeyCombination key;
            bool editing;
        } cases[] = {{testing::StringGrid1(*form_), Qt::Key_F9, false},
                     {testing::StringGrid1(*form_), Qt::CTRL | Qt::Key_Return, true},
                     {testing::Edit3(*form_), Qt::CTRL | Qt::Key_Enter, false},
                     {testing::Edit2(*form_), Qt::Key_F9, false}};
        int32_t runs = 0;
        // Only runs that report completion are counted. qWaitFor below polls for up to its default
        // five seconds, so a run that finishes after the key event returns still counts.
        connect(form_.get(), &TForm2::runFinished, this, [&runs](bool completed) {
            if (completed) ++runs;
        });
        for (const auto& c : cases) {
            c.focus->setFocus();
            if (c.editing) {
                // Typing into cell (1,12) opens the editor and leaves it open, so the key
                // combination is pressed while the editor holds the focus.
                testing::StringGrid1(*form_)->setCurrentCell(1, 12);
                QTest::keyClicks(testing::StringGrid1(*form_), "28");
                QVERIFY(testing::StringGrid1(*form_)->isEditing());
            }
            const int32_t before = runs;
            // keyClick takes the key and its modifiers separately, so the combination is split.
            QTest::keyClick(QApplication::focusWidget(), c.key.key(), c.key.keyboardModifiers());
            QVERIFY(QTest::qWaitFor([&] { return runs == before + 1; }));
            QVERIFY(eventCount() > 0);
        }
        // Only F9 is the menu action's shortcut, yet the Ctrl combinations started runs above all
        // the same.
        QCOMPARE(testing::FeaturesOf(*form_).runKeys.action()->shortcut(),
                 QKeySequence(Qt::Key_F9));
    }

    // A run that finds no event says why in the result table's place; the
    // next run with events takes the line away.
    void anEmptyResultIsToldInTheResultTable() {
        QVERIFY(TypeExampleRows(*form_, "events"));
        testing::Edit2(*form_)->setText("31.12.2025");
        testing::Edit3(*form_)->setText("50");
        // A threshold of 50 finds no event, and that opens no error box: an empty result is not a
        // failure.
        QVERIFY(!WithErrorBox([&] {
                     QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton);
                 }).shown);
        QCOMPARE(eventCount(), 0);
        const QString note = testing::StringGrid3(*form_)->note();
        QVERIFY2(note.startsWith("Нет событий выше порога 50: наибольший максимум прогноза "),
                 qPrintable(note));
        // The note is also the grid's accessible description, so assistive tools read the same
        // text.
        QCOMPARE(testing::StringGrid3(*form_)->accessibleDescription(), note);
        QCOMPARE(form_->resultTable().RowCount(), 2);
        // An end date of 01.01.2024 is not after the last event of the example rows, so the note
        // names that event's date instead.
        testing::Edit2(*form_)->setText("01.01.2024");
        testing::Edit3(*form_)->setText("5");
        QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton);
        QCOMPARE(testing::StringGrid3(*form_)->note(),
                 QString("Дата окончания прогноза не позже последнего события (25.10.2024): "
                         "прогнозировать нечего."));
        testing::Edit2(*form_)->setText("31.12.2025");
        QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton);
        QVERIFY(eventCount() > 0);
        QCOMPARE(testing::StringGrid3(*form_)->note(), QString());
        // A failed run has no result to explain.
        testing::Edit3(*form_)->setText("пять");
        // The Cyrillic word does not convert as a threshold, so the run fails. WithErrorBox closes
        // the box, and the note stays empty.
        WithErrorBox([&] { QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton); });
        QCOMPARE(testing::StringGrid3(*form_)->note(), QString());
    }

    // An impossible day in the end-date field fails the run with a box that quotes the text. The
    // later run, with two rows and a negative threshold, must open no box.
    void runErrorShowsTheBoxAndTheWindowWorksAfterwards() {
        confirm("1");
        typeRow(1, "01.01.2001", "1");
        testing::Edit2(*form_)->setText("32.01.2001");
        const ErrorBox box =
            WithErrorBox([&] { QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton); });
        QVERIFY(box.shown);
        QCOMPARE(box.text, QString("'32.01.2001' is not a valid date and time."));
        QCOMPARE(box.title, QString("main_window_test"));
        // Everything works as before.
        confirm("2");
        QCOMPARE(inputCount(), 2);
        typeRow(2, "15.01.2001", "2");
        testing::Edit2(*form_)->setText("01.03.2001");
        testing::Edit3(*form_)->setText("-1");
        const ErrorBox none =
            WithErrorBox([&] { QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton); });
        QVERIFY(!none.shown);
    }

    // After a failed run the field or cell whose text did not convert has
    // the focus, its text selected; the message is the run's own.
    void theTextThatEndedTheRunGetsTheFocus() {
        confirm("2");
        typeRow(1, "01.01.2001", "1");
        typeRow(2, "01.02.2001", "2.5");
        testing::Edit2(*form_)->setText("31.12.2001");
        testing::Edit3(*form_)->setText("0");
        const auto box =
            WithErrorBox([&] { QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton); });
        // Under dd.MM.yyyy settings with a decimal comma, "2.5" does not convert as a value.
        QCOMPARE(box.text, QString("'2.5' is not a valid floating point value."));
        // The window's focus widget: it has the focus once the window is active.
        QCOMPARE(form_->focusWidget(), testing::StringGrid1(*form_));
        QCOMPARE(testing::StringGrid1(*form_)->currentCol(), 1);
        QCOMPARE(testing::StringGrid1(*form_)->currentRow(), 2);
        // Cell (1,2) still holds "2.5", yet the focus goes to the threshold field, so the
        // threshold text is converted before the rows.
        testing::Edit3(*form_)->setText("нуль");
        WithErrorBox([&] { QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton); });
        QCOMPARE(form_->focusWidget(), testing::Edit3(*form_));
        QCOMPARE(testing::Edit3(*form_)->selectedText(), QString("нуль"));
    }

    // Rows of which several fall on one day: asked before the run,
    // «Отмена» stops it, «Продолжить» runs.
    void sameDayRowsAreAskedAbout() {
        confirm("3");
        typeRow(1, "01.03.2019", "1,6");
        typeRow(2, "05.03.2019", "3");
        typeRow(3, "05.03.2019", "2");
        testing::Edit2(*form_)->setText("31.12.2019");
        testing::Edit3(*form_)->setText("0");
        // The click on Button1 does not return while the question box runs its own event loop. The
        // 50 ms single shot fires inside that loop, reads the box's text and clicks the button
        // with the given caption, which lets the click return.
        auto answer = [&](const QString& button) {
            QString text;
            QTimer::singleShot(50, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                text = box->text();
                for (QAbstractButton* b : box->buttons()) {
                    if (b->text() == button) b->click();
                }
            });
            QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton);
            return text;
        };
        const QString asked = answer("Отмена");
        QVERIFY2(asked.startsWith("Несколько событий приходятся на один день: 05.03.2019 (2 "
                                  "события)."),
                 qPrintable(asked));
        // Отмена stops the run before any record is made.
        QCOMPARE(form_->session().Record(), nullptr);
        answer("Продолжить");
        QVERIFY(form_->session().Record() != nullptr);
        // Продолжить runs the calculation, and the record it leaves is the latest.
        QVERIFY(form_->session().RecordIsLatest());
        // Not asked again for the same rows: another threshold runs at once.
        const auto first = form_->session().Record();
        testing::Edit3(*form_)->setText("1");
        QVERIFY(!WithErrorBox([&] {
                     QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton);
                 }).shown);
        QVERIFY(form_->session().Record() != first);
        // A new record holding the new threshold shows the run went ahead without a question.
        QCOMPARE(form_->session().Record()->threshold, 1.0);
    }

    // A paste that reaches past the input table's last row grows the table
    // through the count field and its button, and drops nothing; one larger
    // than a run reads changes nothing.
    void aPasteGrowsTheInputTableToFit() {
        QStringList lines;
        // 161 weekly dates from 01.01.2010 with values 1 to 9 in turn. The last line, r = 160, is
        // 1120 days after the first.
        for (int r = 0; r < 161; ++r) {
            lines << QDate(2010, 1, 1).addDays(7 * r).toString("dd.MM.yyyy") + "\t" +
                         QString::number(r % 9 + 1);
        }
        // The trailing newline adds no row: the count becomes 161, not 162.
        QGuiApplication::clipboard()->setText(lines.join("\n") + "\n");
        int32_t added = 0;
        // inputRowsAdded reports the rows grown beyond the four data rows the table had: 161 - 4 =
        // 157.
        connect(form_.get(), &TForm2::inputRowsAdded, this, [&](int32_t n) { added = n; });
        testing::StringGrid1(*form_)->setCurrentCell(0, 1);
        testing::StringGrid1(*form_)->setFocus();
        QTest::keyClick(testing::StringGrid1(*form_), Qt::Key_V, Qt::ControlModifier);
        // The count field shows the new count as if it had been typed and confirmed, and the table
        // has 161 rows plus the header.
        QCOMPARE(testing::Edit1(*form_)->text(), QString("161"));
        QCOMPARE(inputCount(), 161);
        QCOMPARE(form_->inputTable().RowCount(), 162);
        QCOMPARE(added, 161 - 4);
        QCOMPARE(form_->inputTable().Cell(0, 161), lines.last().section('\t', 0, 0).toStdString());
        // A run reads them all.
        testing::Edit2(*form_)->setText("31.12.2014");
        testing::Edit3(*form_)->setText("0");
        QVERIFY(!WithErrorBox([&] {
                     QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton);
                 }).shown);
        // The record holds as many rows as were pasted, so none was lost on the way to the run.
        QCOMPARE(form_->session().Record()->rows.size(), std::size_t{161});

        // More than a run can read: refused whole.
        QStringList many;
        // 20100 lines exceed the 20000 a run can read. The whole paste is refused, so row 1 keeps
        // its date and row 162 stays empty.
        for (int r = 0; r < 20100; ++r) many << "01.01.2020\t1";
        QGuiApplication::clipboard()->setText(many.join("\n"));
        testing::StringGrid1(*form_)->setCurrentCell(0, 1);
        const auto box = WithErrorBox(
            [&] { QTest::keyClick(testing::StringGrid1(*form_), Qt::Key_V, Qt::ControlModifier); });
        QCOMPARE(box.text, QString("Количество вводных данных 20100 больше допустимого: расчет "
                                   "возможен не более чем для 20000 вводных данных."));
        QCOMPARE(inputCount(), 161);
        QCOMPARE(form_->inputTable().Cell(0, 1), lines.first().section('\t', 0, 0).toStdString());
        QCOMPARE(form_->inputTable().Cell(0, 162), "");
    }

    // An earlier run with a threshold of -10 leaves a record and result rows. A long run is then
    // cancelled from its progress dialog, and the test checks what is left.
    void cancelLeavesTheStateOfAFailedRun() {
        // An earlier run that finds events.
        confirm("3");
        typeRow(1, "01.01.2001", "3");
        typeRow(2, "20.01.2001", "-1");
        typeRow(3, "11.02.2001", "4");
        testing::Edit2(*form_)->setText("30.06.2001");
        testing::Edit3(*form_)->setText("-10");
        QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton);
        const int earlier = eventCount();
        QVERIFY(earlier >= 2);
        const auto earlierRecord = form_->session().Record();
        QVERIFY(form_->session().RecordIsLatest());

        // Enough rows that the run lasts well beyond the quiet time.
        const int rows = 3000;
        confirm(QString::number(rows));
        // Dates two days apart, from 03.01.1990 for row 1, give every row its own day, so no
        // same-day question stops the run. Values cycle from 0 to 16.
        for (int r = 1; r <= rows; ++r) {
            // A day of its own for every row.
            form_->inputTable().SetCell(
                0, r, QDate(1990, 1, 1).addDays(2 * r).toString("dd.MM.yyyy").toStdString());
            form_->inputTable().SetCell(1, r, std::to_string(r % 17));
        }
        form_->inputTable().SetCell(0, rows, "01.01.2010");
        testing::Edit2(*form_)->setText("01.01.2011");
        testing::Edit3(*form_)->setText("0");
        // The quiet time is set to 50, which the 3000-row run outlasts.
        form_->setQuietTime(50);

        bool dialogSeen = false;
        // Every 20 ms the timer looks for the modal widget named RunProgress and clicks its
        // CancelRun child. The timer fires while the click on Button1 is still in progress.
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == "RunProgress") {
                dialogSeen = true;
                modal->findChild<QPushButton*>("CancelRun")->click();
            }
        });
        timer.start();
        const ErrorBox box =
            WithErrorBox([&] { QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton); });
        timer.stop();
        // The dialog must have shown, and the cancel leaves no error box and no run going.
        QVERIFY(dialogSeen);
        QVERIFY(!box.shown);
        QVERIFY(!form_->isRunning());
        // Step 1 emptied the old rows and no result row was written; the
        // record is still the earlier run's, and says so.
        for (int r = 1; r <= earlier; ++r) QCOMPARE(form_->resultTable().Cell(0, r), "");
        QCOMPARE(form_->resultTable().RowCount(), 2 * earlier);
        QCOMPARE(form_->session().Record(), earlierRecord);
        QVERIFY(!form_->session().RecordIsLatest());
        // The encoded table holds the last row's date, so the encoded dates were written before
        // the cancel took effect.
        QCOMPARE(form_->encodedTable().Cell(0, rows), "40179");
        // The window is usable at once.
        confirm("4");
        QCOMPARE(inputCount(), 4);
    }
};

// Creates the QApplication, runs every private slot with init and cleanup around each, and exits
// non-zero on a failure. The .moc include supplies the Q_OBJECT code for a class declared in a
// .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
