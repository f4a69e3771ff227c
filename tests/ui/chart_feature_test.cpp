#include "ui/features/chart_feature.h"

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "calc/base/run_limits.h"
#include "chart/chart_window.h"
#include "chart/event_plot.h"
#include "chart/forecast_plot.h"
#include "chart/threshold_box.h"
#include "chart/threshold_counts.h"
#include "platform/system_settings.h"
#include "qt/note_bar.h"
#include "support/qt_warnings.h"
#include "text/text_conversions.h"
#include "ui/features/file_dialogs.h"
#include "ui/grid/string_grid.h"
#include "ui/window/main_window.h"
#include "window_test_support.h"

using namespace torv;
using testing::Warnings;

namespace {

bool ClosesAnErrorBox(const std::function<void()>& action) {
    return testing::WithErrorBox(action).shown;
}

ChartWindow* FindChart() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* chart = qobject_cast<ChartWindow*>(w)) return chart;
    }
    return nullptr;
}

}  // namespace

/// The chart window as the main window opens it, feeds it its runs and
/// takes back what the user chooses in it, and the report it prints (what
/// the chart window shows of a record is chart_window_test's).
class ChartFeatureTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm2> form_;
    QtMessageHandler previousHandler_ = nullptr;

    /// A run of the shipped example typed into the window; true when it
    /// failed with an error box.
    bool runExample(const QString& endDate = "31.12.2025", const QString& threshold = "5") {
        if (!testing::TypeExampleRows(*form_, "events")) return true;
        testing::Edit2(*form_)->setText(endDate);
        testing::Edit3(*form_)->setText(threshold);
        return ClosesAnErrorBox(
            [&] { QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton); });
    }

    /// The chart through Ctrl+G, with the history fit of its run drawn.
    ChartWindow* openChart() {
        form_->activateWindow();
        if (!QTest::qWaitForWindowActive(form_.get())) return nullptr;
        QTest::keyClick(form_.get(), Qt::Key_G, Qt::ControlModifier);
        ChartWindow* chart = FindChart();
        if (!chart || !QTest::qWaitForWindowExposed(chart)) return nullptr;
        if (chart->record() && !QTest::qWaitFor([&] { return chart->forecast()->hasHistoryFit(); }))
            return nullptr;
        chart->forecast()->plot()->replot();
        return chart;
    }

    const RunRecord& record() const { return *form_->session().Record(); }

private slots:
    void initTestCase() { previousHandler_ = qInstallMessageHandler(testing::CollectWarnings); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler_); }

    void init() {
        Warnings().clear();
        form_ = std::make_unique<testing::AssembledWindow>(
            RegionalSettings{});  // dd.MM.yyyy, decimal comma
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    void cleanup() {
        form_.reset();
        QVERIFY(!FindChart());
        QVERIFY2(Warnings().isEmpty(), qPrintable(Warnings().join('\n')));
    }

    // While the inputs changed since the run shown, a line says so above the
    // views, with «Пересчитать», which runs the inputs as they stand.
    void saysWhenTheInputsChangedSinceItsRun() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        QVERIFY(chart->changedNote()->isHidden());
        form_->inputTable().SetCell(1, 12, "30");
        QVERIFY(!chart->changedNote()->isHidden());
        const QString text = chart->changedNote()->text();
        QVERIFY2(text.startsWith("Показан расчёт от ") &&
                     text.endsWith(" по 12 строкам; данные с тех пор изменены"),
                 qPrintable(text));
        const auto before = form_->session().Record();
        QTest::mouseClick(chart->findChild<QPushButton*>("rerunButton"), Qt::LeftButton);
        QTRY_VERIFY(form_->session().Record() != before);
        QVERIFY(chart->changedNote()->isHidden());
        QCOMPARE(form_->session().Record()->rows.back().value, 30.0);
    }

    void opensFromEitherTablesMenuAndFromCtrlG() {
        QVERIFY(!FindChart());  // never opened by itself
        // The item of the input and the result table's context menus.
        for (StringGrid* grid : {testing::StringGrid1(*form_), testing::StringGrid3(*form_)}) {
            bool clicked = false;
            QTimer::singleShot(50, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu) return;
                for (QAction* action : menu->actions()) {
                    if (action->text() != QStringLiteral("График прогноза")) continue;
                    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(action).center());
                    clicked = true;
                }
                if (!clicked) menu->close();
            });
            const QPoint pos = grid->cellRect(0, 1).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, pos,
                                    grid->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(grid->viewport(), &event);
            QVERIFY(clicked);
            ChartWindow* chart = FindChart();
            QVERIFY(chart);
            QTRY_VERIFY(chart->isVisible());
            chart->close();
            QVERIFY(!chart->isVisible());
        }
        // Ctrl+G with the focus in a field; the window is the one made first.
        ChartWindow* first = FindChart();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        testing::Edit2(*form_)->setFocus();
        QTest::keyClick(testing::Edit2(*form_), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(FindChart(), first);
        QVERIFY(first->isVisible());
        // A top-level window of its own that does not keep the program going.
        QVERIFY(first->isWindow() && !first->parentWidget());
        QCOMPARE(first->windowTitle(), QStringLiteral("График прогноза — torv"));
        QVERIFY(!first->testAttribute(Qt::WA_QuitOnClose));
        // Before any run: one line instead of empty axes.
        QVERIFY(first->showsNoRun());
        QVERIFY(!first->staleNote()->isVisible());
    }

    void followsRunsAndKeepsTheLastGoodOne() {
        ChartWindow* chart = openChart();
        QVERIFY(chart && chart->showsNoRun());
        QVERIFY(!runExample());
        const auto good = form_->session().Record();
        QCOMPARE(chart->record(), good);
        QVERIFY(!chart->showsNoRun());
        QCOMPARE(chart->tabs()->currentIndex(), int(ChartWindow::ForecastTab));
        QVERIFY(!chart->staleNote()->isVisible());

        // A failed run leaves the last good one on show, with the note.
        testing::Edit2(*form_)->setText("x");
        QVERIFY(
            ClosesAnErrorBox([&] { QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton); }));
        QCOMPARE(chart->record(), good);
        QVERIFY(chart->staleNote()->isVisible());
        QCOMPARE(chart->forecast()->record(), good);

        // A closed chart catches up when it opens again.
        chart->close();
        QVERIFY(!runExample("31.12.2025", "7"));
        QVERIFY(chart->record() == good);
        QCOMPARE(openChart(), chart);
        QCOMPARE(chart->record(), form_->session().Record());
        QVERIFY(chart->record() != good);
        QVERIFY(!chart->staleNote()->isVisible());
    }

    void eventViewSumsTheLevelsToTheTotal() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        const RunRecord& r = record();
        QVERIFY(r.events.size() >= 3);
        const EventPlot& view = *chart->eventView();
        for (std::size_t e = 0; e < r.events.size(); ++e) {
            // Selecting the result row selects the event.
            testing::StringGrid3(*form_)->setCurrentCell(1, int32_t(e) + 1);
            QCOMPARE(view.event(), int(e));
            QCOMPARE(chart->eventBox()->value(), int(e) + 1);
            QCOMPARE(chart->forecast()->highlightedEvent(), int(e));
            const RecordedEvent& event = r.events[e];
            QCOMPARE(view.levels()->dataCount(), kLevelCount);
            double sum = 0;
            for (int level = 1; level <= kLevelCount; ++level) {
                QCOMPARE(view.levels()->data()->at(level - 1)->key, double(level));
                QCOMPARE(view.levels()->data()->at(level - 1)->value, event.Level(level));
                sum += event.Level(level);
                QCOMPARE(view.runningSum()->data()->at(level - 1)->value, sum);
            }
            // It ends at the total, as the result table shows it.
            const double end = view.runningSum()->data()->at(kLevelCount - 1)->value;
            QCOMPARE(end, event.total);
            QCOMPARE(NumberToText(end, form_->settings()),
                     form_->resultTable().Cell(1, int32_t(e) + 1));
        }
    }

    void doubleClickOnAResultRowCentresOnItsEvent() {
        QVERIFY(!runExample());
        const RecordedEvent event = record().events[2];
        const QPoint cell = testing::StringGrid3(*form_)->cellRect(0, 3).center();
        QTest::mouseDClick(testing::StringGrid3(*form_)->viewport(), Qt::LeftButton, {}, cell);
        ChartWindow* chart = FindChart();
        QVERIFY(chart);
        QTRY_VERIFY(chart->isVisible());
        QCOMPARE(chart->tabs()->currentIndex(), int(ChartWindow::ForecastTab));
        const QCPRange range = chart->forecast()->plot()->xAxis->range();
        QCOMPARE(range.center(), double(event.day));
        QVERIFY(range.size() < record().WindowEnd() - record().rows.front().dayIndex);
        QCOMPARE(chart->forecast()->highlightedEvent(), 2);
        QCOMPARE(chart->eventView()->event(), 2);
        // Home shows everything again.
        chart->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(chart));
        QTest::keyClick(chart, Qt::Key_Home);
        QVERIFY(chart->forecast()->plot()->xAxis->range().contains(record().rows.front().dayIndex));
        QVERIFY(chart->forecast()->plot()->xAxis->range().contains(record().WindowEnd()));
    }

    // The chart window moves the threshold and the end date: each change
    // writes the main window's field and runs as the run button does.
    void movesTheThresholdAndTheEndDate() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        const auto first = form_->session().Record();
        QCOMPARE(chart->thresholdBox()->text(), QString("5"));
        QCOMPARE(chart->endDateBox()->text(), QString("31.12.2025"));
        // The count view needs no run: the events above a threshold are
        // the window's maxima above it.
        const std::vector<double>& maxima = chart->thresholdCounts()->maxima();
        QCOMPARE(EventsAbove(maxima, 5), int64_t(first->events.size()));
        const int64_t atTwo = EventsAbove(maxima, 2);
        QVERIFY(atTwo > int64_t(first->events.size()));

        chart->thresholdBox()->setValue(2);
        QCOMPARE(testing::Edit3(*form_)->text(), QString("2"));
        QTRY_VERIFY(form_->session().Record() != first);
        QVERIFY(form_->session().RecordIsLatest());
        QCOMPARE(form_->session().Record()->threshold, 2.0);
        QCOMPARE(int64_t(form_->session().Record()->events.size()), atTwo);
        QCOMPARE(form_->resultTable().Cell(0, int32_t(atTwo)),
                 DateTimeToText(form_->session().Record()->events.back().day + kDayEpoch,
                                form_->settings()));
        QTRY_COMPARE(chart->record(), form_->session().Record());

        const auto second = form_->session().Record();
        chart->endDateBox()->setDate(QDate(2026, 3, 31));
        QCOMPARE(testing::Edit2(*form_)->text(), QString("31.03.2026"));
        QTRY_VERIFY(form_->session().Record() != second);
        QCOMPARE(form_->session().Record()->endDate,
                 ParseDateText("31.03.2026", {}, platform::Today()));
        // The same run typed into the main window gives the same record.
        const auto moved = form_->session().Record();
        QVERIFY(!ClosesAnErrorBox(
            [&] { QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton); }));
        const auto typed = form_->session().Record();
        QVERIFY(typed != moved);
        QCOMPARE(typed->events.size(), moved->events.size());
        for (std::size_t e = 0; e < typed->events.size(); ++e) {
            QCOMPARE(typed->events[e].day, moved->events[e].day);
            QCOMPARE(typed->events[e].total, moved->events[e].total);
        }

        // Dragging the threshold line sets the threshold where it is let go.
        QCustomPlot* plot = chart->forecast()->plot();
        plot->replot();
        const double y = plot->yAxis->coordToPixel(2);
        const QPoint from(plot->axisRect()->center().x(), int(std::lround(y)));
        const QPoint to(from.x(), from.y() - 40);
        QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
        QVERIFY(chart->forecast()->draggingThreshold());
        QMouseEvent move(QEvent::MouseMove, to, plot->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, to);
        QVERIFY(!chart->forecast()->draggingThreshold());
        const double dragged = ParseNumberText(testing::Edit3(*form_)->text().toStdString(), {});
        QVERIFY(dragged > 2);
        QTRY_COMPARE(form_->session().Record()->threshold, dragged);
        QCOMPARE(chart->thresholdBox()->value(), dragged);
    }

    // «Отчёт…» prints the latest run's report; printed to a PDF file here,
    // where the print dialog would let the user choose.
    void reportPrintsTheLatestRun() {
        QCOMPARE(testing::WithErrorBox([&] {
                     QPrinter printer;
                     QVERIFY(!testing::FeaturesOf(*form_).report.printTo(printer));
                 }).text,
                 QString("Отчета пока нет: сначала выполните расчет."));
        QVERIFY(!runExample());
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("report.pdf"));
        QVERIFY(testing::FeaturesOf(*form_).report.printTo(printer));
        QFile pdf(dir.filePath("report.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF-"));
        QCOMPARE(testing::FeaturesOf(*form_).report.action()->shortcut(), QKeySequence::Print);
    }

    // With no printer known, as on a machine without one or under Wine,
    // «Отчёт…» asks for a PDF file's name and writes the report there, the
    // same pages as printed; a name without «.pdf» gets it, and a file that
    // cannot be written is told in the error box.
    void reportWithoutPrinterIsSavedAsPdf() {
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) QSKIP("this machine has printers");
        QVERIFY(!runExample());
        QTemporaryDir dir;
        QStringList answers{dir.filePath("Отчет о прогнозе"), dir.filePath("нет/такой/папки.pdf")};
        QStringList captions;
        FileDialogs dialogs;
        dialogs.save = [&](QWidget*, const QString& caption, const QString&, const QString& filter,
                           QString*) {
            captions << caption + " | " + filter;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        testing::FeaturesOf(*form_).files.setDialogs(dialogs);
        QVERIFY(!testing::WithErrorBox([&] {
                     testing::FeaturesOf(*form_).report.action()->trigger();
                 }).shown);
        QCOMPARE(captions, QStringList{"Сохранить отчет в PDF | Документ PDF (*.pdf)"});
        QFile pdf(dir.filePath("Отчет о прогнозе.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        const auto failed =
            testing::WithErrorBox([&] { testing::FeaturesOf(*form_).report.action()->trigger(); });
        QVERIFY(failed.shown);
        QVERIFY2(failed.text.startsWith("Отчет не сохранен."), qPrintable(failed.text));
        QVERIFY(!QFile::exists(dir.filePath("нет")));
        // Cancelled: nothing asked again, nothing told.
        QVERIFY(!testing::WithErrorBox([&] {
                     testing::FeaturesOf(*form_).report.action()->trigger();
                 }).shown);
        QCOMPARE(captions.size(), 3);
    }
};

QTEST_MAIN(ChartFeatureTest)
#include "chart_feature_test.moc"
