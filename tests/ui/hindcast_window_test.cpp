// The window «Проверка на истории», opened from the main window.

#include "ui/hindcast/hindcast_window.h"

#include <qcustomplot.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include "chart/chart_style.h"
#include "chart/hindcast_timeline.h"
#include "form/hindcast_text.h"
#include "platform/system_settings.h"
#include "qt/note_bar.h"
#include "report/run_report.h"
#include "text/text_conversions.h"
#include "ui/features/hindcast_feature.h"
#include "window_test_support.h"

namespace torv {

class HindcastWindowTest : public QObject {
    Q_OBJECT

    /// 60 events 30 days apart, typed into the window with an end date 47
    /// days after the last.
    static void TypePeriodic(TForm2& window) {
        // Even rows get "5" and odd rows "4,5", each 30 days after the last: i=0 is day 42014 with
        // "5", i=1 is day 42044 with "4,5", and i=59, the last, is day 43784.
        std::vector<RowTexts> rows;
        for (int i = 0; i < 60; ++i) {
            rows.push_back(
                {DateTimeToText(42014.0 + 30 * i, RegionalSettings{}), i % 2 ? "4,5" : "5"});
        }
        window.setInputRows(rows);
        // Edit2 holds the main window's forecast end date, from which the hindcast window takes
        // its period; a later test empties it so that reading the input fails.
        testing::Edit2(window)->setText("01.01.2020");
        // Edit3 is the main window's threshold field, which the hindcast's own threshold field is
        // expected to mirror when it opens.
        testing::Edit3(window)->setText("0");
    }

private slots:
    // Follows one path from the main window's action: opening, a full run, rescoring at another
    // tolerance, choosing and applying a threshold, and exporting the table.
    void theWindowChecksTheMainWindowsHistory() {
        testing::AssembledWindow window{RegionalSettings{}};
        TypePeriodic(window);
        // The action is found by object name, so renaming "hindcastAction" breaks this lookup as
        // well as the shortcut check.
        auto* action = testing::FeaturesOf(window).hindcast.findChild<QAction*>("hindcastAction");
        QVERIFY(action);
        QCOMPARE(action->shortcut(), QKeySequence("Ctrl+H"));
        action->trigger();
        // Triggering the action must both create the hindcast window and show it; a null or hidden
        // window fails here.
        HindcastWindow* hindcast = testing::FeaturesOf(window).hindcast.hindcastWindow();
        QVERIFY(hindcast && hindcast->isVisible());
        // Opening it read the rows and changed nothing of the window.
        QCOMPARE(window.form().FailedText(), TextPlace{});
        // An empty Cell(0, 1) of the encoded table shows that opening the window wrote nothing
        // into the main form.
        QCOMPARE(window.form().EncodedTable().Cell(0, 1), std::string());
        QCOMPARE(hindcast->windowTitle(), QString("Проверка на истории"));
        // The 47 comes from the end date typed in TypePeriodic, so changing that date or the row
        // days moves this expected period.
        QCOMPARE(hindcast->periodBox()->value(), 47);
        QCOMPARE(hindcast->thresholdEdit()->text(), QString("0"));

        // The spy exists before start(), so a finished signal sent during the run is not missed.
        QSignalSpy finished(hindcast, &HindcastWindow::finished);
        hindcast->start();
        // running() is already true after start() returns, so the run is asynchronous and the wait
        // below gives the event loop up to 120 s to deliver finished.
        QVERIFY(hindcast->running());
        QVERIFY(finished.wait(120000));
        QVERIFY(hindcast->result());
        // The window shows HindcastSummary's text, built with 3 as its second argument, and adds
        // the closing period itself.
        QCOMPARE(hindcast->summary(), QString::fromStdString(HindcastSummary(*hindcast->result(), 3,
                                                                             RegionalSettings{})) +
                                          ".");
        // Eleven rows: ten origin rows, then the «Всего» row at index 10.
        QCOMPARE(hindcast->originsTable()->rowCount(), 11);
        QCOMPARE(hindcast->originsTable()->item(10, 0)->text(), QString("Всего"));
        // torv's row and the baselines', and the verdict.
        QTableWidget* baselines = hindcast->baselinesTable();
        QVERIFY(baselines->isVisible());
        QCOMPARE(baselines->rowCount(), 4);
        // The row order is fixed: torv's own row first, then the three baselines in this order.
        const QString names[] = {"torv", "Случайные тревоги", "Повтор периода", "Средняя частота"};
        for (int r = 0; r < 4; ++r) QCOMPARE(baselines->item(r, 0)->text(), names[r]);
        QCOMPARE(
            hindcast->verdict(),
            QString::fromStdString(HindcastVerdict(*hindcast->result(), RegionalSettings{})) + ".");
        // On these rows, spaced exactly 30 days apart, the verdict is required to say that torv
        // does not beat the period-repeat baseline.
        QVERIFY2(hindcast->verdict().contains("не лучше повтора периода"),
                 qPrintable(hindcast->verdict()));
        // What the window shows is the check of the rows the run reads.
        const HindcastResult direct =
            RunHindcast(window.form().ReadInput(platform::Today(), "0"), {.periodDays = 47}, {}, 1);
        QCOMPARE(hindcast->result()->pValue, direct.pValue);
        QCOMPARE(hindcast->result()->pooled.hits, direct.pooled.hits);

        // Another tolerance scores the same runs again, without running.
        HindcastResult exact = *hindcast->result();
        // Rescoring a copy at tolerance 0 gives the expected numbers; the window must reach them
        // without a new run, since running() stays false after the box changes.
        ScoreHindcast(exact, 0);
        hindcast->toleranceBox()->setValue(0);
        QVERIFY(!hindcast->running());
        QCOMPARE(hindcast->result()->pooled.hits, exact.pooled.hits);
        QCOMPARE(hindcast->result()->pValue, exact.pValue);
        // The summary names the tolerance it was scored with.
        QVERIFY2(hindcast->summary().contains("(±0 дней)"), qPrintable(hindcast->summary()));

        // «Подобрать порог» chooses; only «Применить» writes the main
        // window's threshold field.
        QVERIFY(hindcast->chooseButton()->isEnabled());
        QVERIFY(!hindcast->applyButton()->isEnabled());
        QTest::mouseClick(hindcast->chooseButton(), Qt::LeftButton);
        QVERIFY(hindcast->choice());
        // The expected choice comes from the window's current result, which was already rescored
        // at tolerance 0.
        const auto expected = ChooseThreshold(*hindcast->result(), 0);
        QCOMPARE(hindcast->choice()->threshold, expected->threshold);
        QCOMPARE(hindcast->choiceText(),
                 QString::fromStdString(ThresholdChoiceText(*expected, RegionalSettings{})) + ".");
        // Choosing alone leaves the main window's threshold at "0".
        QCOMPARE(testing::Edit3(window)->text(), QString("0"));
        QSignalSpy applied(hindcast, &HindcastWindow::thresholdApplied);
        QTest::mouseClick(hindcast->applyButton(), Qt::LeftButton);
        // The applied text is the shortest number form under the regional settings, and both the
        // main window's field and the hindcast's own field must show exactly it.
        const QString chosen =
            QString::fromStdString(ShortestNumberText(expected->threshold, RegionalSettings{}));
        // One click on apply sends thresholdApplied exactly once.
        QCOMPARE(applied.count(), 1);
        QCOMPARE(testing::Edit3(window)->text(), chosen);
        QCOMPARE(hindcast->thresholdEdit()->text(), chosen);

        QTemporaryDir dir;
        // exportTable picks the format from the file extension: .csv and .xlsx succeed, and any
        // other extension returns an error whose text is a general line and the reason, joined by
        // a newline.
        QVERIFY(hindcast->exportTable(dir.filePath("check.csv")));
        QFile csv(dir.filePath("check.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The CSV begins with a fixed three-byte prefix, then a semicolon-separated header whose
        // first columns are the point and the cutoff.
        QVERIFY(csv.readLine().startsWith("\xEF\xBB\xBFТочка;Отсечение;"));
        QVERIFY(hindcast->exportTable(dir.filePath("check.xlsx")));
        QVERIFY(QFile::exists(dir.filePath("check.xlsx")));
        QCOMPARE(QString::fromStdString(hindcast->exportTable(dir.filePath("check.txt")).error()),
                 QString("Таблица не экспортирована.\nимя файла должно оканчиваться на .csv или "
                         ".xlsx"));
    }

    // The timeline of an origin: the history's events as they came, the
    // run's events on the scored days each in its band of ±tolerance days,
    // the events matched, the scored days as the range; an origin the check
    // lacks leaves the plot empty.
    void theTimelineDrawsAnOriginsScoredDays() {
        testing::AssembledWindow window{RegionalSettings{}};
        TypePeriodic(window);
        // Tolerance 2 gives bands 2·2+1 = 5 days wide.
        const int32_t tolerance = 2;
        const HindcastResult check =
            RunHindcast(window.form().ReadInput(platform::Today(), "0"),
                        {.periodDays = 47, .toleranceDays = tolerance}, {}, 1);
        // At least two origins are needed so that a later draw on the same plot is checked to
        // replace the earlier graphs and bands rather than add to them.
        QVERIFY(check.origins.size() >= 2);
        QCustomPlot plot;
        // PreparePlot returns the title element, which DrawOriginTimeline rewrites for each
        // origin.
        QCPTextElement* title = PreparePlot(&plot);
        // Reads a graph's keys in container order; QCustomPlot's data containers keep points
        // sorted by key, so they are compared with sorted vectors.
        const auto keys = [](const QCPGraph* graph) {
            std::vector<double> k;
            for (const QCPGraphData& d : *graph->data()) k.push_back(d.key);
            return k;
        };
        bool matchedSome = false;
        for (std::size_t origin = 0; origin < check.origins.size(); ++origin) {
            // plan.origins and origins run in parallel: the same index gives an origin's plan and
            // its result.
            const HindcastOrigin& o = check.plan.origins[origin];
            const OriginResult& r = check.origins[origin];
            DrawOriginTimeline(&plot, title, check, static_cast<int>(origin), tolerance,
                               RegionalSettings{});
            // Three graphs: the history's events, the run's scored events, and the matched events.
            QCOMPARE(plot.graphCount(), 3);
            std::vector<double> actual;
            for (const ActualEvent& a : o.actual) actual.push_back(a.day);
            std::vector<double> scored;
            // Only run events with a day in [firstDay, lastDay], ends included, count as scored;
            // the others get neither a point nor a band.
            for (const RecordedEvent& e : r.events) {
                if (e.day >= o.firstDay && e.day <= o.lastDay) scored.push_back(e.day);
            }
            std::vector<double> matched;
            // A match is drawn at the actual event's day, not at the day of the run's event.
            for (const Hit& h : r.score.matched) matched.push_back(h.actual.day);
            for (auto* days : {&actual, &scored, &matched}) std::sort(days->begin(), days->end());
            QCOMPARE(keys(plot.graph(0)), actual);
            QCOMPARE(keys(plot.graph(1)), scored);
            QCOMPARE(keys(plot.graph(2)), matched);
            matchedSome = matchedSome || !matched.empty();
            // One band per scored event, centred on it, 2T+1 days wide.
            QCOMPARE(plot.itemCount(), static_cast<int>(scored.size()));
            std::vector<double> centres;
            for (int i = 0; i < plot.itemCount(); ++i) {
                const auto* band = qobject_cast<QCPItemRect*>(plot.item(i));
                QVERIFY(band);
                const double left = band->topLeft->coords().x();
                const double right = band->bottomRight->coords().x();
                // A band centred on day d spans d−T−0.5 to d+T+0.5; with T=2, d=100 gives 97.5 to
                // 102.5, a width of 5.
                QCOMPARE(right - left, 2.0 * tolerance + 1);
                centres.push_back((left + right) / 2);
            }
            std::sort(centres.begin(), centres.end());
            QCOMPARE(centres, scored);
            // The axis shows the scored days with one extra day on each side.
            QCOMPARE(plot.xAxis->range().lower, o.firstDay - 1.0);
            QCOMPARE(plot.xAxis->range().upper, o.lastDay + 1.0);
            // Origins are numbered from 1 in the title.
            QVERIFY2(title->text().startsWith(QString("Точка %1: строки до ").arg(origin + 1)),
                     qPrintable(title->text()));
        }
        // At least one origin must have matches; otherwise the matched graph was only ever checked
        // empty.
        QVERIFY(matchedSome);
        // The index origins.size() is one past the last origin; drawing it must remove every graph
        // and band.
        DrawOriginTimeline(&plot, title, check, static_cast<int>(check.origins.size()), tolerance,
                           RegionalSettings{});
        QCOMPARE(plot.plottableCount(), 0);
        QCOMPARE(plot.itemCount(), 0);
    }

    /// The pages of a report of the window's latest run.
    static int ReportPages(TForm2& window, const QString& path) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // On a failed print or read this returns -1, which then fails any comparison with a real
        // page count.
        if (!testing::FeaturesOf(window).report.printTo(printer)) return -1;
        QFile pdf(path);
        if (!pdf.open(QIODevice::ReadOnly)) return -1;
        const QByteArray bytes = pdf.readAll();
        // Counts page objects by "/Type /Page" followed by a newline, carriage return or space;
        // requiring that character keeps "/Type /Pages", the page tree, out of the count.
        return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                                bytes.count("/Type /Page "));
    }

    // The printed report gets a page of the check made on the run's rows,
    // and none when the rows have changed since.
    void theReportTellsOfTheCheckOnTheRunsRows() {
        testing::AssembledWindow window{RegionalSettings{}};
        TypePeriodic(window);
        // Button1 runs the main window; its record then has to be the session's latest.
        QTest::mouseClick(testing::Button1(window), Qt::LeftButton);
        QVERIFY(window.session().RecordIsLatest());
        QTemporaryDir dir;
        // The page count without any check, against which the extra page is measured.
        const int plain = ReportPages(window, dir.filePath("plain.pdf"));
        QVERIFY(plain > 0);
        testing::FeaturesOf(window).hindcast.open();
        HindcastWindow* hindcast = testing::FeaturesOf(window).hindcast.hindcastWindow();
        QSignalSpy finished(hindcast, &HindcastWindow::finished);
        hindcast->start();
        QVERIFY(finished.wait(120000));
        // CheckedOnRunRows ties the result to the rows of the session's record, and only then does
        // the report gain the page.
        QVERIFY(CheckedOnRunRows(*hindcast->result(), *window.session().Record()));
        // The check adds exactly one page.
        QCOMPARE(ReportPages(window, dir.filePath("checked.pdf")), plain + 1);
        // Another value in a row, run again: the check is of other rows.
        std::vector<RowTexts> rows;
        for (int i = 0; i < 60; ++i) {
            // The days stay the same, but the values change: "6" in the first row and "5" in all
            // others, unlike TypePeriodic's alternating values.
            rows.push_back({DateTimeToText(42014.0 + 30 * i, RegionalSettings{}), i ? "5" : "6"});
        }
        QVERIFY(hindcast->changedNote()->isHidden());
        // Setting the rows without a new run is enough to show the note.
        window.setInputRows(rows);
        // The check shown is of the rows before: a line says so, and
        // «Проверить заново» checks the rows as they stand.
        QVERIFY(!hindcast->changedNote()->isHidden());
        const QString note = hindcast->changedNote()->text();
        // The note gives the row count of the check shown (60) and says the data changed after it.
        QVERIFY2(note.startsWith("Показана проверка от ") &&
                     note.endsWith(" по 60 строкам; данные с тех пор изменены"),
                 qPrintable(note));
        QTest::mouseClick(testing::Button1(window), Qt::LeftButton);
        QVERIFY(window.session().RecordIsLatest());
        // The new run is on the changed rows, so the old check no longer matches it and the report
        // drops back to the plain page count.
        QVERIFY(!CheckedOnRunRows(*hindcast->result(), *window.session().Record()));
        QCOMPARE(ReportPages(window, dir.filePath("other.pdf")), plain);
        // The recheck button is found by object name; it starts a new check, whose end the same
        // spy catches.
        QTest::mouseClick(hindcast->findChild<QPushButton*>("recheckButton"), Qt::LeftButton);
        QVERIFY(finished.wait(120000));
        QVERIFY(hindcast->changedNote()->isHidden());
        // After rechecking, the note hides and the result matches the run's rows again.
        QVERIFY(CheckedOnRunRows(*hindcast->result(), *window.session().Record()));
    }

    void aTextThatDoesNotConvertIsToldAndChangesNothing() {
        testing::AssembledWindow window{RegionalSettings{}};
        TypePeriodic(window);
        // A successful run before the failure, to show that the failed start leaves it as the
        // latest record.
        QTest::mouseClick(testing::Button1(window), Qt::LeftButton);  // a run to keep
        QVERIFY(window.session().RecordIsLatest());
        // An empty end date makes the main window's input unreadable.
        testing::Edit2(window)->setText("");
        testing::FeaturesOf(window).hindcast.open();
        HindcastWindow* hindcast = testing::FeaturesOf(window).hindcast.hindcastWindow();
        // WithErrorBox catches the message box shown during start() and reports whether it
        // appeared and its text.
        const testing::ErrorBox box = testing::WithErrorBox([&] { hindcast->start(); });
        QVERIFY(box.shown);
        QCOMPARE(box.text, QString("'' is not a valid date and time."));
        QVERIFY(!hindcast->running());
        // The summary gives the reason the check did not start, then a newline and the conversion
        // message.
        QCOMPARE(hindcast->summary(),
                 QString("Проверка не запущена: не читается дата окончания прогноза в главном "
                         "окне.\n'' is not a valid date and time."));
        // The failed start leaves the earlier run as the latest record.
        QVERIFY(window.session().RecordIsLatest());
    }
};

}  // namespace torv

QTEST_MAIN(torv::HindcastWindowTest)
#include "hindcast_window_test.moc"
