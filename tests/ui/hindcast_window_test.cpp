// The window «Проверка на истории», opened from the main window.

#include "ui/hindcast/hindcast_window.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "calc/text/text_conversions.h"
#include "form/hindcast_text.h"
#include "ui/features/hindcast_feature.h"
#include "window_test_support.h"

namespace torv {

class HindcastWindowTest : public QObject {
    Q_OBJECT

    /// 60 events 30 days apart, typed into the window with an end date 47
    /// days after the last.
    static void TypePeriodic(TForm2& window) {
        std::vector<RowTexts> rows;
        for (int i = 0; i < 60; ++i) {
            rows.push_back(
                {DateTimeToText(42014.0 + 30 * i, RegionalSettings{}), i % 2 ? "4,5" : "5"});
        }
        window.setInputRows(rows);
        window.Edit2->setText("01.01.2020");
        window.Edit3->setText("0");
    }

private slots:
    void theWindowChecksTheMainWindowsHistory() {
        testing::AssembledWindow window{RegionalSettings{}};
        TypePeriodic(window);
        auto* action = testing::FeaturesOf(window).hindcast.findChild<QAction*>("hindcastAction");
        QVERIFY(action);
        QCOMPARE(action->shortcut(), QKeySequence("Ctrl+H"));
        action->trigger();
        HindcastWindow* hindcast = testing::FeaturesOf(window).hindcast.hindcastWindow();
        QVERIFY(hindcast && hindcast->isVisible());
        // Opening it read the rows and changed nothing of the window.
        QCOMPARE(window.form().FailedText(), TextPlace{});
        QCOMPARE(window.form().EncodedTable().Cell(0, 1), std::string());
        QCOMPARE(hindcast->windowTitle(), QString("Проверка на истории"));
        QCOMPARE(hindcast->periodBox()->value(), 47);
        QCOMPARE(hindcast->thresholdEdit()->text(), QString("0"));

        QSignalSpy finished(hindcast, &HindcastWindow::finished);
        hindcast->start();
        QVERIFY(hindcast->running());
        QVERIFY(finished.wait(120000));
        QVERIFY(hindcast->result());
        QCOMPARE(hindcast->summary(), QString::fromStdString(HindcastSummary(*hindcast->result(), 3,
                                                                             RegionalSettings{})) +
                                          ".");
        QCOMPARE(hindcast->originsTable()->rowCount(), 11);
        QCOMPARE(hindcast->originsTable()->item(10, 0)->text(), QString("Всего"));
        // What the window shows is the check of the rows the run reads.
        const HindcastResult direct =
            RunHindcast(window.form().ReadInput(Today(), "0"), {.periodDays = 47}, {}, 1);
        QCOMPARE(hindcast->result()->pValue, direct.pValue);
        QCOMPARE(hindcast->result()->pooled.hits, direct.pooled.hits);

        // Another tolerance scores the same runs again, without running.
        HindcastResult exact = *hindcast->result();
        ScoreHindcast(exact, 0);
        hindcast->toleranceBox()->setValue(0);
        QVERIFY(!hindcast->running());
        QCOMPARE(hindcast->result()->pooled.hits, exact.pooled.hits);
        QCOMPARE(hindcast->result()->pValue, exact.pValue);
        QVERIFY2(hindcast->summary().contains("(±0 дней)"), qPrintable(hindcast->summary()));

        QTemporaryDir dir;
        QVERIFY(!hindcast->exportTable(dir.filePath("check.csv")));
        QFile csv(dir.filePath("check.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QVERIFY(csv.readLine().startsWith("\xEF\xBB\xBFТочка;Отсечение;"));
        QVERIFY(!hindcast->exportTable(dir.filePath("check.xlsx")));
        QVERIFY(QFile::exists(dir.filePath("check.xlsx")));
        QCOMPARE(*hindcast->exportTable(dir.filePath("check.txt")),
                 QString("Таблица не экспортирована.\nимя файла должно оканчиваться на .csv или "
                         ".xlsx"));
    }

    void aTextThatDoesNotConvertIsToldAndChangesNothing() {
        testing::AssembledWindow window{RegionalSettings{}};
        TypePeriodic(window);
        QTest::mouseClick(window.Button1, Qt::LeftButton);  // a run to keep
        QVERIFY(window.session().RecordIsLatest());
        window.Edit2->setText("");
        testing::FeaturesOf(window).hindcast.open();
        HindcastWindow* hindcast = testing::FeaturesOf(window).hindcast.hindcastWindow();
        const testing::ErrorBox box = testing::WithErrorBox([&] { hindcast->start(); });
        QVERIFY(box.shown);
        QCOMPARE(box.text, QString("'' is not a valid date and time."));
        QVERIFY(!hindcast->running());
        QCOMPARE(hindcast->summary(),
                 QString("Проверка не запущена: не читается дата окончания прогноза в главном "
                         "окне.\n'' is not a valid date and time."));
        QVERIFY(window.session().RecordIsLatest());
    }
};

}  // namespace torv

QTEST_MAIN(torv::HindcastWindowTest)
#include "hindcast_window_test.moc"
