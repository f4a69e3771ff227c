// The import dialog: what it guesses, what the user changes, what it
// imports, and the window that opens a table through it.

#include "ui/import/import_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "files/file_bytes.h"
#include "support/hostile_files.h"
#include "ui/import/import_memory.h"
#include "ui/window/main_window.h"
#include "window_test_support.h"

namespace torv {
namespace {

// A fixed today passed in every TextContext, so what the dialog reads does not depend on the
// clock.
constexpr CivilDate kToday{2024, 6, 15};
// Test data is found through TORV_SOURCE_DIR, a path fixed at build time.
const QString kData = QStringLiteral(TORV_SOURCE_DIR "/tests/files/data/");

ImportRequest RequestFor(const std::string& name, std::string bytes) {
    // The bytes are held in a shared pointer; the request keeps both it and the table opened from
    // it.
    auto shared = std::make_shared<const std::string>(std::move(bytes));
    auto source = files::OpenTable(*shared, {});
    // A fixture that fails to open stops the whole test binary with the error text.
    if (!source) qFatal("%s", source.error().c_str());
    return {QString::fromStdString(name), shared, std::move(source).value(),
            TextContext{RegionalSettings{}, kToday}};
}

ImportRequest RequestForFile(const QString& name) {
    auto bytes = files::ReadFileBytes((kData + name).toStdString());
    if (!bytes) qFatal("%s", bytes.error().c_str());
    return RequestFor(name.toStdString(), std::move(bytes).value());
}

// A column's role is the index of its combo box, compared with ImportDialog's role enum.
int RoleOf(const ImportDialog& dialog, int column) {
    return dialog.roleBox(column)->currentIndex();
}

}  // namespace

class ImportDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Test mode sends standard paths to test locations; emptying the app data folder means
        // nothing left from earlier runs is read.
        QStandardPaths::setTestModeEnabled(true);
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }

    void theCatalogIsReadWithoutAnyChoice() {
        // A null memory means no remembered choices: everything shown is guessed from the file
        // alone.
        ImportDialog dialog(RequestForFile("catalog-1251.csv"), nullptr);
        QCOMPARE(dialog.encodingBox()->currentText(), QString("Windows-1251"));
        QCOMPARE(dialog.separatorBox()->currentText(), QString("точка с запятой"));
        QCOMPARE(dialog.headerRowsBox()->value(), 1);
        QCOMPARE(RoleOf(dialog, 0), int(ImportDialog::Unused));
        QCOMPARE(RoleOf(dialog, 1), int(ImportDialog::Date));
        QCOMPARE(RoleOf(dialog, 2), int(ImportDialog::Time));
        QCOMPARE(RoleOf(dialog, 3), int(ImportDialog::Value));
        QVERIFY(dialog.importButton()->isEnabled());
        QCOMPARE(dialog.statusText(),
                 "Даты — из столбца «Дата», время — из столбца «Время», значения — из столбца "
                 "«Магнитуда».\nСтрок с событиями: 161, все читаются.");
        QCOMPARE(dialog.events()->rows.size(), std::size_t{161});

        // Read in another encoding, the header names nothing any more.
        dialog.encodingBox()->setCurrentText("KOI8-R");
        QVERIFY(!dialog.importButton()->isEnabled());
        dialog.encodingBox()->setCurrentText("UTF-8");
        // As UTF-8 the reading fails outright, and the status names the invalid bytes.
        QCOMPARE(dialog.statusText(), "В файле есть байты, недопустимые в кодировке UTF-8");
        QVERIFY(!dialog.importButton()->isEnabled());
        dialog.encodingBox()->setCurrentText("Windows-1251");
        QVERIFY(dialog.importButton()->isEnabled());
        // Another separator gives one column: nothing to import.
        dialog.separatorBox()->setCurrentText("запятая");
        QVERIFY(!dialog.importButton()->isEnabled());
        // What the user changes after a reading that failed changes nothing.
        dialog.separatorBox()->setCurrentText("точка с запятой");
        dialog.encodingBox()->setCurrentText("UTF-8");
        const QString failed = dialog.statusText();
        dialog.headerRowsBox()->setValue(0);
        dialog.sameDayBox()->setCurrentIndex(1);
        QCOMPARE(dialog.statusText(), failed);
        QVERIFY(!dialog.importButton()->isEnabled());
    }

    void anUnclearValueColumnWaitsForTheUser() {
        // Both A and B hold numbers, so the dialog cannot tell which one holds the values and
        // waits for the user.
        ImportDialog dialog(
            RequestFor("t.csv", "Дата;A;B\n05.03.2019;1,5;10\n06.03.2019;2;11,5\n07.03.2019;4;3\n"),
            nullptr);
        QVERIFY(!dialog.importButton()->isEnabled());
        QVERIFY2(dialog.statusText().contains("«A» и «B»"), qPrintable(dialog.statusText()));
        QVERIFY(dialog.statusText().contains("Выберите столбец значений"));
        // Making B, column 2, the value column enables importing; the first value is taken as
        // text, "10".
        dialog.roleBox(2)->setCurrentIndex(ImportDialog::Value);
        QVERIFY(dialog.importButton()->isEnabled());
        QCOMPARE(dialog.events()->rows[0].value, std::string("10"));
        // A role is one column's: choosing it elsewhere frees the first.
        dialog.roleBox(1)->setCurrentIndex(ImportDialog::Value);
        QCOMPARE(RoleOf(dialog, 2), int(ImportDialog::Unused));
        QCOMPARE(dialog.events()->rows[0].value, std::string("1,5"));
        // Without a header row its names are read as an event, which fails.
        dialog.headerRowsBox()->setValue(0);
        QVERIFY(!dialog.importButton()->isEnabled());
        QVERIFY2(dialog.statusText().contains("строка 1: «Дата» — не дата"),
                 qPrintable(dialog.statusText()));
    }

    void aLongMergedHeaderKeepsTheDialogOnTheScreen() {
        // 4,096 characters merged across 1,024 columns and ten rows.
        ImportDialog dialog(RequestFor("header.xlsx", testing::LongMergedHeader(1000, nullptr)),
                            nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect screen = dialog.screen()->availableGeometry();
        // The frame must fit within the available width of the screen in spite of the long header.
        QVERIFY2(dialog.frameGeometry().width() <= screen.width(),
                 qPrintable(QString::number(dialog.frameGeometry().width())));
        const auto* preview = dialog.findChild<QTableWidget*>("preview");
        QVERIFY(preview->columnCount() == 1024);
        for (int c = 0; c < preview->columnCount(); ++c) {
            // Each column must stay under half the screen, so the merged header text cannot widen
            // a single column.
            QVERIFY2(preview->columnWidth(c) < screen.width() / 2,
                     qPrintable(QString::number(preview->columnWidth(c))));
        }
    }

    void eventsOfOneDayAreCombinedOnlyWhenAsked() {
        // Two events share 05.03.2019, so there are three rows before any combining.
        ImportDialog dialog(
            RequestFor("t.csv", "Дата;Значение\n05.03.2019;1,5\n05.03.2019;2\n06.03.2019;4\n"),
            nullptr);
        QCOMPARE(dialog.events()->rows.size(), std::size_t{3});
        QVERIFY2(dialog.statusText().contains("В 1 дне по нескольку событий"),
                 qPrintable(dialog.statusText()));
        // Index 1 adds up one day's values: 1,5 + 2 = 3,5, which leaves two events; index 2 gives
        // 2 for that day instead.
        dialog.sameDayBox()->setCurrentIndex(1);
        QCOMPARE(dialog.events()->rows.size(), std::size_t{2});
        QCOMPARE(dialog.events()->rows[0].value, std::string("3,5"));
        QVERIFY(dialog.statusText().contains("останется 2 события"));
        dialog.sameDayBox()->setCurrentIndex(2);
        QCOMPARE(dialog.events()->rows[0].value, std::string("2"));
    }

    void aWorkbooksSheetIsChosen() {
        ImportDialog dialog(RequestForFile("two-sheets.xlsx"), nullptr);
        // A workbook has no encoding to choose, so encodingBox() returns null.
        QVERIFY(!dialog.encodingBox());
        QCOMPARE(dialog.sheetBox()->count(), 2);
        // The first sheet cannot be imported; picking the «Данные» sheet gives three events.
        QVERIFY(!dialog.importButton()->isEnabled());
        dialog.sheetBox()->setCurrentText("Данные");
        QVERIFY(dialog.importButton()->isEnabled());
        QCOMPARE(dialog.events()->rows.size(), std::size_t{3});
    }

    void theChoiceIsRememberedForTheSameHeader() {
        QTemporaryDir dir;
        ImportMemory memory(dir.filePath("columns.json"));
        const std::string table = "Дата;A;B\n05.03.2019;1,5;10\n06.03.2019;2;11,5\n";
        {
            ImportDialog dialog(RequestFor("t.csv", table), &memory);
            dialog.roleBox(2)->setCurrentIndex(ImportDialog::Value);
            // rememberChoice saves the column roles under this header; the dialog is destroyed at
            // the end of the block, before the next one reads the same memory.
            dialog.rememberChoice();
        }
        // Another file name and one more row, but the same header: the saved value column comes
        // back.
        ImportDialog again(RequestFor("u.csv", table + "07.03.2019;3;4\n"), &memory);
        QCOMPARE(RoleOf(again, 2), int(ImportDialog::Value));
        QVERIFY(again.importButton()->isEnabled());
        // Another header is guessed afresh.
        ImportDialog other(RequestFor("v.csv", "Дата;A;C\n05.03.2019;1,5;10\n"), &memory);
        QVERIFY(!other.importButton()->isEnabled());
    }

    void theWindowImportsThroughTheDialog() {
        testing::AssembledWindow window{RegionalSettings{}};
        // An empty chooser makes openFile use the real dialog.
        testing::FeaturesOf(window).files.setImportChooser({});  // the real dialog
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Answers the dialog once it shows, as the user would.
        QString title;
        std::function<void(ImportDialog*)> answer;
        // openFile does not return until the modal dialog is answered, so a timer polling every 20
        // ms answers it from the event loop.
        QTimer timer;
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<ImportDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            title = dialog->windowTitle();
            answer(dialog);
        });
        timer.start();
        // The timer's lambda captures answer by reference, so each openFile below is answered by
        // whichever answer was set last.
        answer = [](ImportDialog* dialog) {
            QTest::mouseClick(dialog->importButton(), Qt::LeftButton);
        };
        QVERIFY(testing::FeaturesOf(window).files.openFile(kData + "catalog.ods"));
        QCOMPARE(title, QString("Импорт таблицы событий"));
        // Edit1 shows the number of events imported.
        QCOMPARE(testing::Edit1(window)->text(), QString("161"));
        QCOMPARE(window.form().InputCount(), 161);
        // Date and time land combined in column 0, and the value of row 161, the last event, lands
        // in column 1.
        QCOMPARE(window.inputTable().Cell(0, 1), std::string("07.01.2012 15:17:12"));
        QCOMPARE(window.inputTable().Cell(1, 161), std::string("4,2"));

        // Cancelled, it changes nothing.
        answer = [](ImportDialog* dialog) { dialog->reject(); };
        // A rejected dialog makes openFile return false and leaves the 161 rows in place.
        QVERIFY(!testing::FeaturesOf(window).files.openFile(kData + "two-sheets.xlsx"));
        QCOMPARE(window.form().InputCount(), 161);
    }
};

}  // namespace torv

QTEST_MAIN(torv::ImportDialogTest)
#include "import_dialog_test.moc"
