/*
 * Qt Test suite for the chart window: each test builds a fresh main window, types the shipped
 * example, runs it, opens the chart with Ctrl+G and checks what the chart shows against the
 * session's run record. It covers the plotted series, the spectrum, the event views, the threshold
 * and end-date controls, tooltips, zooming, picture export, report printing and the axis tickers.
 * A message handler installed for the whole case collects Qt warnings and QCustomPlot's qDebug
 * complaints. cleanup fails any test that left such messages behind, or that left a chart window
 * alive after the main window was destroyed. Most tests call runExample first and then openChart,
 * because openChart waits for the history fit only when a record exists.
 */
#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <functional>
#include <memory>

#include "calc/base/run_limits.h"
#include "platform/system_settings.h"
#include "text/calendar.h"
#include "text/text_conversions.h"
#include "chart/chart_tickers.h"
#include "chart/chart_window.h"
#include "chart/event_list.h"
#include "chart/event_plot.h"
#include "chart/forecast_picture.h"
#include "chart/forecast_plot.h"
#include "chart/plot_image.h"
#include "chart/spectrum_plot.h"
#include "chart/threshold_box.h"
#include "chart/threshold_counts.h"
#include "qt/note_bar.h"
#include "ui/features/file_dialogs.h"
#include "ui/grid/string_grid.h"
#include "ui/window/main_window.h"
#include "window_test_support.h"

using namespace torv;

namespace {

// Runs the action under testing::WithErrorBox and keeps only whether an error box appeared,
// dropping its text.
bool ClosesAnErrorBox(const std::function<void()>& action) {
    return testing::WithErrorBox(action).shown;
}

// Where the date axes are tried: 2 March 2025, and 1 June of year -19 as
// the texts count years.
constexpr double kStart = 8800.3;
// The date's day number minus kDayEpoch, the axis coordinate the tickers use; the axis test adds
// kDayEpoch back when it formats a tick.
const double kAroundYearZero = static_cast<double>(DayNumberFromDate({-19, 6, 1})) - kDayEpoch;

// The chart has no parent, so it is found by scanning top-level widgets. Returns the first
// ChartWindow or null; cleanup relies on null to prove the chart died with the main window.
ChartWindow* FindChart() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* chart = qobject_cast<ChartWindow*>(w)) return chart;
    }
    return nullptr;
}

// Copies a graph's keys in the data container's sorted order, so a whole series can be compared
// with QCOMPARE against a plain vector.
QVector<double> Keys(const QCPGraph* graph) {
    QVector<double> keys;
    for (const QCPGraphData& d : *graph->data()) keys.append(d.key);
    return keys;
}
// Values in the same order as Keys, so the two vectors pair index by index.
QVector<double> Values(const QCPGraph* graph) {
    QVector<double> values;
    for (const QCPGraphData& d : *graph->data()) values.append(d.value);
    return values;
}

// Reads at most `bytes` bytes from the start of the file. A file that cannot be opened gives an
// empty array, which fails a comparison with any file signature instead of crashing.
QByteArray FileStart(const QString& path, int bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

/// The warnings and errors Qt and QCustomPlot printed during a test. Only
/// the offscreen platform's word that it cannot do what a desktop does
/// (raise a window, grab the keyboard) is not the charts' fault.
QStringList& Warnings() {
    // A function-local static, so the list exists before the handler first fires and outlives
    // every test; init clears it.
    static QStringList warnings;
    return warnings;
}

// Drops the offscreen plugin's notices and every info message, and keeps warnings and worse. Debug
// messages are kept only when they mention QCP. The handler does not pass messages on to the
// previous one, so nothing is printed while it is installed.
void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    // QCustomPlot reports misuse through qDebug.
    if (type != QtInfoMsg && (type != QtDebugMsg || message.contains(QStringLiteral("QCP")))) {
        Warnings().append(message);
    }
}

}  // namespace

// Holds one main window per test in form_. The helpers type the example, run it and open the
// chart, and checkSpectrum compares a spectrum view and its peak table with one recorded level.
class ChartTest : public QObject {
    Q_OBJECT

private:
    // Rebuilt in init and destroyed in cleanup, so every test starts with no run and no chart; the
    // object is a testing::AssembledWindow held through its TForm2 base.
    std::unique_ptr<TForm2> form_;
    // The handler that was in place before initTestCase; cleanupTestCase puts it back.
    QtMessageHandler previousHandler_ = nullptr;

    /// A run of the shipped example typed into the window; true when it
    /// failed with an error box.
    bool runExample(const QString& endDate = "31.12.2025", const QString& threshold = "5") {
        // When the rows cannot be typed, this reports a failed run, so a caller's
        // QVERIFY(!runExample()) stops the test there.
        if (!testing::TypeExampleRows(*form_, "events")) return true;
        // Edit2 holds the end date and Edit3 the threshold; the chart's boxes and later tests read
        // them back from these fields.
        form_->Edit2->setText(endDate);
        form_->Edit3->setText(threshold);
        // Button1 starts the run, and a failed run shows an error box.
        return ClosesAnErrorBox([&] { QTest::mouseClick(form_->Button1, Qt::LeftButton); });
    }

    /// The chart through Ctrl+G, with the history fit of its run drawn.
    ChartWindow* openChart() {
        // Ctrl+G goes to the active window, so the main window is activated first; if it never
        // becomes active the helper returns null.
        form_->activateWindow();
        if (!QTest::qWaitForWindowActive(form_.get())) return nullptr;
        QTest::keyClick(form_.get(), Qt::Key_G, Qt::ControlModifier);
        ChartWindow* chart = FindChart();
        if (!chart || !QTest::qWaitForWindowExposed(chart)) return nullptr;
        // Before any run the chart has no record and the wait is skipped. Otherwise it polls until
        // the forecast view reports its history fit.
        if (chart->record() && !QTest::qWaitFor([&] { return chart->forecast()->hasHistoryFit(); }))
            return nullptr;
        // Replots so the axes' pixel mapping matches the current ranges before tests turn
        // coordinates into pixels.
        chart->forecast()->plot()->replot();
        return chart;
    }

    // Dereferences the session's record without a check, so it may be called only after a
    // successful run.
    const RunRecord& record() const { return *form_->session().Record(); }

    // Checks the axis scale (linear by bin, logarithmic by period), one amplitude point for each
    // bin 1..kBinCount, a peak point for exactly each recorded peak bin, and the table of
    // strongest peaks.
    void checkSpectrum(const SpectrumPlot& s, const QTableWidget& table, const RecordedLevel& l,
                       bool byBin) {
        QCOMPARE(s.plot()->xAxis->scaleType(), byBin ? QCPAxis::stLinear : QCPAxis::stLogarithmic);
        QCOMPARE(s.amplitudes()->dataCount(), kBinCount);
        for (int32_t bin = 1; bin <= kBinCount; ++bin) {
            // Keys ascend: by period the last bin comes first.
            const int i = byBin ? bin - 1 : kBinCount - bin;
            const QCPGraphData& d = *s.amplitudes()->data()->at(i);
            QCOMPARE(d.key, byBin ? double(bin) : 10000.0 / bin);
            // The amplitude array is indexed by the bin itself, so it must have at least kBinCount
            // + 1 entries.
            QCOMPARE(d.value, l.amplitude[std::size_t(bin)]);
        }
        QCOMPARE(s.peaks()->dataCount(), int(l.peakBins.size()));
        for (const int32_t bin : l.peakBins) {
            const double key = byBin ? double(bin) : 10000.0 / bin;
            // findBegin with no expanded range gives the first point whose key is not below `key`;
            // comparing its key then proves that a point sits exactly there.
            const auto it = s.peaks()->data()->findBegin(key, false);
            QCOMPARE(it->key, key);
            QCOMPARE(it->value, l.amplitude[std::size_t(bin)]);
        }

        // The strongest ten peaks, strongest first, none left out, each
        // frequency once and by its lower bin: bin k and bin 10000 - k are
        // the same component.
        const auto lower = [](int32_t bin) {
            // Worked example: lower(3) and lower(kBinCount - 3) are both 3, while bin kBinCount
            // itself is left as it is.
            return bin < kBinCount ? std::min(bin, kBinCount - bin) : bin;
        };
        QSet<int32_t> frequencies;
        for (const int32_t bin : l.peakBins) frequencies.insert(lower(bin));
        // The table lists ten rows, or fewer when there are fewer distinct peak frequencies, and
        // never none.
        const int listed = table.rowCount();
        QCOMPARE(listed, std::min<int>(10, int(frequencies.size())));
        QVERIFY(listed > 0);
        std::vector<double> amplitudes;
        QSet<int32_t> listedBins;
        for (int row = 0; row < listed; ++row) {
            const int32_t bin = table.item(row, 1)->text().toInt();
            // Listed bins must be lower bins: at most half of kBinCount, unless the bin is
            // kBinCount itself.
            QVERIFY(bin <= kBinCount / 2 || bin == kBinCount);
            QVERIFY(!listedBins.contains(bin));
            listedBins.insert(bin);
            QVERIFY(frequencies.contains(bin));
            const double amplitude = l.amplitude[std::size_t(bin)];
            // Column 0 holds the period 10000/bin, column 1 the bin and column 2 the amplitude,
            // written with the form's number settings.
            QCOMPARE(table.item(row, 0)->text().toStdString(),
                     NumberToText(10000.0 / bin, form_->settings()));
            QCOMPARE(table.item(row, 2)->text().toStdString(),
                     NumberToText(amplitude, form_->settings()));
            // Each row is no stronger than the row above it.
            if (row > 0) QVERIFY(amplitude <= amplitudes.back());
            amplitudes.push_back(amplitude);
        }
        // Any peak frequency left off the table must be no stronger than the weakest listed row,
        // judged by the amplitude of its lower bin.
        for (const int32_t bin : l.peakBins) {
            if (!listedBins.contains(lower(bin)))
                QVERIFY(l.amplitude[std::size_t(lower(bin))] <= amplitudes.back());
        }
    }

private slots:
    // Installed once for the whole case; qInstallMessageHandler returns the previous handler so it
    // can be restored.
    void initTestCase() { previousHandler_ = qInstallMessageHandler(CollectWarnings); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler_); }

    void init() {
        Warnings().clear();
        form_ = std::make_unique<testing::AssembledWindow>(
            RegionalSettings{});  // dd.MM.yyyy, decimal comma
        // The window must be shown and active before key clicks and mouse clicks reach it; either
        // wait failing stops the test at once.
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    void cleanup() {
        // Destroying the main window must also destroy the chart, so FindChart finds nothing
        // afterwards.
        form_.reset();
        QVERIFY(!FindChart());
        // Any collected message fails the test, and all of them are joined into the failure text.
        QVERIFY2(Warnings().isEmpty(), qPrintable(Warnings().join('\n')));
    }

    // While the inputs changed since the run shown, a line says so above the
    // views, with «Пересчитать», which runs the inputs as they stand.
    void saysWhenTheInputsChangedSinceItsRun() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        QVERIFY(chart->changedNote()->isHidden());
        // Edits the value in row 12, the example's last row. The note appears without any wait, so
        // the chart reacts while the edit happens.
        form_->inputTable().SetCell(1, 12, "30");
        QVERIFY(!chart->changedNote()->isHidden());
        const QString text = chart->changedNote()->text();
        QVERIFY2(text.startsWith("Показан расчёт от ") &&
                     text.endsWith(" по 12 строкам; данные с тех пор изменены"),
                 qPrintable(text));
        // Kept to notice the new record; QTRY_VERIFY polls because the rerun may finish after the
        // click returns.
        const auto before = form_->session().Record();
        QTest::mouseClick(chart->findChild<QPushButton*>("rerunButton"), Qt::LeftButton);
        QTRY_VERIFY(form_->session().Record() != before);
        QVERIFY(chart->changedNote()->isHidden());
        // The rerun read the edited cell: the last row now holds 30.
        QCOMPARE(form_->session().Record()->rows.back().value, 30.0);
    }

    // The chart opens on the forecast: its window over at least half the
    // width, with as much history before it; Home and «Показать всё» show
    // the whole run. The list of events starts with the earliest.
    void opensOnTheForecast() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        const RunRecord& r = record();
        const QCPRange range = chart->forecast()->plot()->xAxis->range();
        const double window = r.WindowEnd() - r.windowStart;
        QVERIFY(range.contains(r.windowStart));
        QVERIFY(range.contains(r.WindowEnd()));
        QVERIFY2(window >= range.size() / 2, qPrintable(QString::number(range.size())));
        QVERIFY(!range.contains(r.rows.front().dayIndex));  // the history is longer
        // Every value of the window is in view.
        const QCPRange values = chart->forecast()->plot()->yAxis->range();
        for (const double value : r.windowSynthesis) QVERIFY(values.contains(value));
        QList<QPushButton*> buttons = chart->findChildren<QPushButton*>();
        QPushButton* showAll = nullptr;
        // Searches all the chart's push buttons by their text; if several match, the last one is
        // taken.
        for (QPushButton* b : buttons) {
            if (b->text() == QStringLiteral("Показать всё")) showAll = b;
        }
        QVERIFY(showAll);
        QTest::mouseClick(showAll, Qt::LeftButton);
        QVERIFY(chart->forecast()->plot()->xAxis->range().contains(r.rows.front().dayIndex));

        EventList* list = chart->eventList();
        QVERIFY(list->table()->rowCount() > 1);
        // Rows map back to events through eventOfRow; the strict comparison also forbids two rows
        // on one day.
        for (int row = 1; row < list->table()->rowCount(); ++row) {
            QVERIFY(r.events[std::size_t(list->eventOfRow(row - 1))].day <
                    r.events[std::size_t(list->eventOfRow(row))].day);
        }
    }

    void opensFromEitherTablesMenuAndFromCtrlG() {
        QVERIFY(!FindChart());  // never opened by itself
        // The item of the input and the result table's context menus.
        for (StringGrid* grid : {form_->StringGrid1, form_->StringGrid3}) {
            bool clicked = false;
            // The context menu runs its own event loop inside sendEvent, so the click is queued
            // beforehand with a timer. The timer finds the open popup, checks the item's shortcut
            // and clicks it; if the item is not there it closes the menu so sendEvent returns.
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
            // A mouse context-menu event at the centre of cell (0,1), sent to the viewport with
            // the matching global position.
            const QPoint pos = grid->cellRect(0, 1).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, pos,
                                    grid->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(grid->viewport(), &event);
            QVERIFY(clicked);
            ChartWindow* chart = FindChart();
            QVERIFY(chart);
            QTRY_VERIFY(chart->isVisible());
            // Closing only hides the chart: the same object is found and shown again further on.
            chart->close();
            QVERIFY(!chart->isVisible());
        }
        // Ctrl+G with the focus in a field; the window is the one made first.
        ChartWindow* first = FindChart();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        form_->Edit2->setFocus();
        QTest::keyClick(form_->Edit2, Qt::Key_G, Qt::ControlModifier);
        // A second Ctrl+G reuses the window made by the menu instead of making another.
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

    // A failed run leaves the chart showing the last good record. A closed chart is not updated,
    // and it takes the newest record when it opens again.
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
        form_->Edit2->setText("x");
        // "x" is not a date, so the run fails with an error box.
        QVERIFY(ClosesAnErrorBox([&] { QTest::mouseClick(form_->Button1, Qt::LeftButton); }));
        QCOMPARE(chart->record(), good);
        QVERIFY(chart->staleNote()->isVisible());
        // The forecast view keeps the same record object as the window does.
        QCOMPARE(chart->forecast()->record(), good);

        // A closed chart catches up when it opens again.
        chart->close();
        QVERIFY(!runExample("31.12.2025", "7"));
        // While it is closed the chart still holds the earlier record.
        QVERIFY(chart->record() == good);
        // openChart finds the same window object, which then picks up the newest record.
        QCOMPARE(openChart(), chart);
        QCOMPARE(chart->record(), form_->session().Record());
        QVERIFY(chart->record() != good);
        QVERIFY(!chart->staleNote()->isVisible());
    }

    void forecastSeriesHoldTheRecordsNumbers() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        const RunRecord& r = record();
        const ForecastPlot& f = *chart->forecast();

        QCOMPARE(f.inputPoints()->dataCount(), int(r.rows.size()));
        for (const RecordedRow& row : r.rows) {
            // Each input row must have a point at exactly its day index with its value.
            const auto it = f.inputPoints()->data()->findBegin(row.dayIndex, false);
            QCOMPARE(it->key, double(row.dayIndex));
            QCOMPARE(it->value, row.value);
        }
        QVector<double> windowKeys;
        // One extension point per day from windowStart on; for example three values starting at
        // day 100 give keys 100, 101 and 102.
        for (std::size_t i = 0; i < r.windowSynthesis.size(); ++i)
            windowKeys.append(r.windowStart + double(i));
        QVERIFY(!windowKeys.isEmpty());
        QCOMPARE(Keys(f.extension()), windowKeys);
        QCOMPARE(Values(f.extension()),
                 QVector<double>(r.windowSynthesis.begin(), r.windowSynthesis.end()));
        // The threshold is a two-point line at the threshold height, from the first history day to
        // WindowEnd.
        QCOMPARE(Values(f.threshold()), QVector<double>({r.threshold, r.threshold}));
        QCOMPARE(Keys(f.threshold()),
                 QVector<double>({double(r.rows.front().dayIndex), double(r.WindowEnd())}));

        QCOMPARE(f.eventLevel1()->dataCount(), int(r.events.size()));
        QCOMPARE(f.eventShifts()->dataCount(), int(r.events.size()));
        for (std::size_t e = 0; e < r.events.size(); ++e) {
            const RecordedEvent& event = r.events[e];
            const int i = int(e);  // the example's events come in day order
            QCOMPARE(f.eventLevel1()->data()->at(i)->key, double(event.day));
            QCOMPARE(f.eventLevel1()->data()->at(i)->value, event.Level(1));
            QCOMPARE(f.eventTotals()->data()->at(i)->key, double(event.day));
            QCOMPARE(f.eventTotals()->data()->at(i)->value, event.total);
            // The join reaches from the level-1 marker to the total.
            const QCPErrorBarsData join = f.eventShifts()->data()->at(i);
            const double shift = event.total - event.Level(1);
            QCOMPARE(join.errorPlus - join.errorMinus, shift);
        }

        // The history fit is level 1's synthesis on every day of the history.
        const int32_t first = r.rows.front().dayIndex;
        const int32_t last = r.rows.back().dayIndex;
        // One fit point per day, both ends included; history days 10 to 14 would give 5 points.
        QCOMPARE(f.historyFit()->dataCount(), last - first + 1);
        for (int32_t day = first; day <= last; ++day) {
            const QCPGraphData& d = *f.historyFit()->data()->at(day - first);
            QCOMPARE(d.key, double(day));
            QCOMPARE(d.value, LevelSynthesis(r, 1, day));
        }
        // At the window's first day the fit meets the extension bit for bit.
        QCOMPARE(f.historyFit()->data()->at(last - first)->value, r.windowSynthesis.front());
        QCOMPARE(f.historyFit()->name(), QStringLiteral("Приближение истории"));
    }

    void spectrumShowsTheChosenLevel() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        chart->tabs()->setCurrentIndex(ChartWindow::SpectrumTab);
        QCOMPARE(chart->spectrum()->level(), 1);  // level 1 at first
        const SpectrumPlot& s = *chart->spectrum();
        // Tries three levels in both axis modes, setting the level before clicking the mode's
        // radio button.
        for (const int level : {1, 2, 20}) {
            for (const bool byBin : {false, true}) {
                const QString what =
                    QStringLiteral("level %1, by %2").arg(level).arg(byBin ? "bin" : "period");
                chart->levelBox()->setValue(level);
                QTest::mouseClick(byBin ? chart->byBinButton() : chart->byPeriodButton(),
                                  Qt::LeftButton);
                checkSpectrum(s, *chart->strongestPeaks(), record().Level(level), byBin);
                // A failing QCOMPARE inside checkSpectrum returns only from checkSpectrum, so the
                // test checks the failure here and stops, naming the level and mode.
                if (QTest::currentTestFailed()) QFAIL(qPrintable(what));
            }
        }
    }

    void eventViewSumsTheLevelsToTheTotal() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        const RunRecord& r = record();
        // At least three events, so several selections are tried.
        QVERIFY(r.events.size() >= 3);
        const EventPlot& view = *chart->eventView();
        for (std::size_t e = 0; e < r.events.size(); ++e) {
            // Selecting the result row selects the event.
            form_->StringGrid3->setCurrentCell(1, int32_t(e) + 1);
            QCOMPARE(view.event(), int(e));
            QCOMPARE(chart->eventBox()->value(), int(e) + 1);
            QCOMPARE(chart->forecast()->highlightedEvent(), int(e));
            const RecordedEvent& event = r.events[e];
            // One bar per level. The running sum at level k is the sum of levels 1..k; for
            // example, levels 2, 3 and 1 give 2, 5 and 6.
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
            // The final sum, formatted as the form formats numbers, must equal the result grid's
            // text exactly.
            QCOMPARE(NumberToText(end, form_->settings()),
                     form_->resultTable().Cell(1, int32_t(e) + 1));
        }
    }

    void doubleClickOnAResultRowCentresOnItsEvent() {
        QVERIFY(!runExample());
        // A copy of the third event, taken before the double click may change the record view.
        const RecordedEvent event = record().events[2];
        // Cell (0,3) is the result row of event index 2, given the offset of one.
        const QPoint cell = form_->StringGrid3->cellRect(0, 3).center();
        QTest::mouseDClick(form_->StringGrid3->viewport(), Qt::LeftButton, {}, cell);
        // The double click opens the chart itself, so it is found directly instead of through
        // openChart.
        ChartWindow* chart = FindChart();
        QVERIFY(chart);
        QTRY_VERIFY(chart->isVisible());
        QCOMPARE(chart->tabs()->currentIndex(), int(ChartWindow::ForecastTab));
        const QCPRange range = chart->forecast()->plot()->xAxis->range();
        // Centred exactly on the event's day and narrower than the whole run.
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
        // The boxes start from the values runExample typed by default.
        QCOMPARE(chart->thresholdBox()->text(), QString("5"));
        QCOMPARE(chart->endDateBox()->text(), QString("31.12.2025"));
        // The count view needs no run: the events above a threshold are
        // the window's maxima above it.
        const std::vector<double>& maxima = chart->thresholdCounts()->maxima();
        // EventsAbove counts the maxima above a threshold: at 5 it matches the run's events, and
        // at 2 it must be more. The runs that follow confirm that count.
        QCOMPARE(EventsAbove(maxima, 5), int64_t(first->events.size()));
        const int64_t atTwo = EventsAbove(maxima, 2);
        QVERIFY(atTwo > int64_t(first->events.size()));

        // Setting the box writes Edit3 and starts a run, so the new record is polled for.
        chart->thresholdBox()->setValue(2);
        QCOMPARE(form_->Edit3->text(), QString("2"));
        QTRY_VERIFY(form_->session().Record() != first);
        QVERIFY(form_->session().RecordIsLatest());
        QCOMPARE(form_->session().Record()->threshold, 2.0);
        QCOMPARE(int64_t(form_->session().Record()->events.size()), atTwo);
        // The result grid's cell for the last event holds its date, written from day + kDayEpoch
        // with the form's settings.
        QCOMPARE(form_->resultTable().Cell(0, int32_t(atTwo)),
                 DateTimeToText(form_->session().Record()->events.back().day + kDayEpoch,
                                form_->settings()));
        QTRY_COMPARE(chart->record(), form_->session().Record());

        const auto second = form_->session().Record();
        // The date is written into Edit2 in the form's dd.MM.yyyy format.
        chart->endDateBox()->setDate(QDate(2026, 3, 31));
        QCOMPARE(form_->Edit2->text(), QString("31.03.2026"));
        QTRY_VERIFY(form_->session().Record() != second);
        QCOMPARE(form_->session().Record()->endDate, ParseDateText("31.03.2026", {}, platform::Today()));
        // The same run typed into the main window gives the same record.
        const auto moved = form_->session().Record();
        // A click on Run with the fields as the chart left them makes a new record object with the
        // same events, so the two ways of running agree.
        QVERIFY(!ClosesAnErrorBox([&] { QTest::mouseClick(form_->Button1, Qt::LeftButton); }));
        const auto typed = form_->session().Record();
        QVERIFY(typed != moved);
        QCOMPARE(typed->events.size(), moved->events.size());
        for (std::size_t e = 0; e < typed->events.size(); ++e) {
            QCOMPARE(typed->events[e].day, moved->events[e].day);
            QCOMPARE(typed->events[e].total, moved->events[e].total);
        }

        // Dragging the threshold line sets the threshold where it is let go.
        QCustomPlot* plot = chart->forecast()->plot();
        // Replots first so coordToPixel uses the current layout; the press lands on the pixel row
        // of value 2, in the middle of the axis rect.
        plot->replot();
        const double y = plot->yAxis->coordToPixel(2);
        const QPoint from(plot->axisRect()->center().x(), int(std::lround(y)));
        // 40 pixels up is a higher value, since pixel y grows downwards; that is why the dragged
        // threshold must exceed 2.
        const QPoint to(from.x(), from.y() - 40);
        QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
        QVERIFY(chart->forecast()->draggingThreshold());
        // The move event carries the held left button, as a drag does.
        QMouseEvent move(QEvent::MouseMove, to, plot->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, to);
        QVERIFY(!chart->forecast()->draggingThreshold());
        // Reads the threshold back from Edit3 with default parsing settings.
        const double dragged = ParseNumberText(form_->Edit3->text().toStdString(), {});
        QVERIFY(dragged > 2);
        QTRY_COMPARE(form_->session().Record()->threshold, dragged);
        QCOMPARE(chart->thresholdBox()->value(), dragged);
    }

    // The list of events sorts by any column, shows the events after a date,
    // and a double click shows an event on the Forecast view.
    void eventListSortsFiltersAndShowsAnEvent() {
        // A threshold of 2 gives more than five events for the sort and the filter.
        QVERIFY(!runExample("31.12.2025", "2"));
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        EventList* list = chart->eventList();
        QTableWidget* table = list->table();
        const RunRecord& r = record();
        QCOMPARE(table->rowCount(), int(r.events.size()));
        QVERIFY(r.events.size() > 5);
        // Column 1 holds totals; descending order puts the largest first.
        table->sortByColumn(1, Qt::DescendingOrder);
        double largest = r.events.front().total;
        for (const RecordedEvent& e : r.events) largest = std::max(largest, e.total);
        QCOMPARE(r.events[std::size_t(list->eventOfRow(0))].total, largest);
        QCOMPARE(table->item(0, 1)->text(),
                 QString::fromStdString(NumberToText(largest, form_->settings())));
        for (int row = 1; row < table->rowCount(); ++row) {
            QVERIFY(r.events[std::size_t(list->eventOfRow(row - 1))].total >=
                    r.events[std::size_t(list->eventOfRow(row))].total);
        }
        // Only the events after the fifth one's date.
        const int32_t cut = r.events[4].day;
        // Turns the day index into a QDate by counting day + kDayEpoch days from 30 December 1899,
        // the same origin the axis test uses for its Monday check.
        list->afterDate()->setDate(QDate(1899, 12, 30).addDays(cut + int64_t(kDayEpoch)));
        list->afterBox()->setChecked(true);
        int shown = 0;
        for (int row = 0; row < table->rowCount(); ++row) {
            const bool later = r.events[std::size_t(list->eventOfRow(row))].day > cut;
            QCOMPARE(table->isRowHidden(row), !later);
            shown += later;
        }
        // Exactly all but the first five are shown, which holds because event days strictly
        // increase.
        QCOMPARE(shown, int(r.events.size()) - 5);
        // A double click: the Forecast view with the event marked.
        chart->tabs()->setCurrentIndex(ChartWindow::EventListTab);
        // Emits the signal directly instead of simulating a real double click.
        emit table->cellDoubleClicked(0, 0);
        QCOMPARE(chart->tabs()->currentIndex(), int(ChartWindow::ForecastTab));
        QCOMPARE(chart->forecast()->highlightedEvent(), list->eventOfRow(0));
    }

    // «Отчёт…» prints the latest run's report; printed to a PDF file here,
    // where the print dialog would let the user choose.
    void reportPrintsTheLatestRun() {
        // Before any run printTo returns false, and the error box text is checked. The QVERIFY
        // returns only from the lambda.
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
        // Every PDF file starts with "%PDF-".
        QVERIFY(pdf.readAll().startsWith("%PDF-"));
        // The action is bound to the platform's standard Print key.
        QCOMPARE(testing::FeaturesOf(*form_).report.action()->shortcut(), QKeySequence::Print);
    }

    // With no printer known, as on a machine without one or under Wine,
    // «Отчёт…» asks for a PDF file's name and writes the report there, the
    // same pages as printed; a name without «.pdf» gets it, and a file that
    // cannot be written is told in the error box.
    void reportWithoutPrinterIsSavedAsPdf() {
        // With printers present the action would open the print dialog, so this test runs only
        // when none are known.
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) QSKIP("this machine has printers");
        QVERIFY(!runExample());
        QTemporaryDir dir;
        // Answers in order: a name without ".pdf", then a path inside folders that do not exist. A
        // third request gets an empty string, which the action treats as cancelled.
        QStringList answers{dir.filePath("Отчет о прогнозе"), dir.filePath("нет/такой/папки.pdf")};
        QStringList captions;
        FileDialogs dialogs;
        // Replaces the save dialog and records each caption and filter it is asked with.
        dialogs.save = [&](QWidget*, const QString& caption, const QString&, const QString& filter,
                           QString*) {
            captions << caption + " | " + filter;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        testing::FeaturesOf(*form_).files.setDialogs(dialogs);
        QVERIFY(!testing::WithErrorBox([&] {
                     testing::FeaturesOf(*form_).report.action()->trigger();
                 }).shown);
        // So far exactly one request was made, with this caption and filter.
        QCOMPARE(captions, QStringList{"Сохранить отчет в PDF | Документ PDF (*.pdf)"});
        // ".pdf" was appended to the name.
        QFile pdf(dir.filePath("Отчет о прогнозе.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        const auto failed = testing::WithErrorBox(
            [&] { testing::FeaturesOf(*form_).report.action()->trigger(); });
        QVERIFY(failed.shown);
        QVERIFY2(failed.text.startsWith("Отчет не сохранен."), qPrintable(failed.text));
        // The failed save created no folder.
        QVERIFY(!QFile::exists(dir.filePath("нет")));
        // Cancelled: nothing asked again, nothing told.
        QVERIFY(!testing::WithErrorBox([&] {
                     testing::FeaturesOf(*form_).report.action()->trigger();
                 }).shown);
        // Three requests in all, the cancelled one included.
        QCOMPARE(captions.size(), 3);
    }

    void tooltipNamesTheNearestPoint() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        QCustomPlot* plot = chart->forecast()->plot();
        const RunRecord& r = record();
        // Maps plot coordinates to widget pixels, using the layout from openChart's replot.
        const auto at = [plot](double key, double value) {
            return QPointF(plot->xAxis->coordToPixel(key), plot->yAxis->coordToPixel(value));
        };
        // Row 12 of the example: 25.10.2024, 28.
        const RecordedRow& row = r.rows[11];
        // Through the window system, as a pointer moves without a button.
        const QPoint rowPos = at(row.dayIndex, row.value).toPoint();
        // Moves the pointer through the window handle, so Qt's tooltip handling sees a real hover;
        // the point is mapped from plot to chart coordinates.
        QTest::mouseMove(chart->windowHandle(), plot->mapTo(chart, rowPos));
        // Polled, because the tooltip appears only after a delay.
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Вводные данные, строка 12\n25.10.2024\n28"));
        // Event 3: 08.07.2025 (its total as the result table shows it).
        const RecordedEvent& event = r.events[2];
        // tipText is asked directly with a pixel point, without moving the pointer.
        QCOMPARE(chart->forecast()->tipText(at(event.day, event.total)),
                 QStringLiteral("Событие 3, итог\n08.07.2025\n9,93517810336225"));
        QCOMPARE(chart->forecast()->tipText(at(event.day, event.Level(1))),
                 QStringLiteral("Событие 3, уровень 1\n08.07.2025\n") +
                     QString::fromStdString(NumberToText(event.Level(1), form_->settings())));
        // Nothing near the pointer: no tooltip.
        QCOMPARE(chart->forecast()->tipText(at(row.dayIndex, 1e6)), QString());
        // A bar of the Event view.
        chart->tabs()->setCurrentIndex(ChartWindow::EventTab);
        // Selects the third event in the Event view.
        chart->chooseEvent(2);
        QCustomPlot* bars = chart->eventView()->plot();
        bars->replot();
        // The middle of bar 5: x is the level, y half its height.
        const QPointF bar(bars->xAxis->coordToPixel(5),
                          bars->yAxis->coordToPixel(event.Level(5) / 2));
        QCOMPARE(chart->eventView()->tipText(bar),
                 QStringLiteral("Уровень 5\n") +
                     QString::fromStdString(NumberToText(event.Level(5), form_->settings())));
    }

    void legendHidesAndShowsASeries() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        const ForecastPlot& f = *chart->forecast();
        // The legend item of the event totals; clicking its rect toggles the series.
        QCPPlottableLegendItem* item = f.plot()->legend->itemWithPlottable(f.eventTotals());
        QVERIFY(item);
        const QPoint pos = item->rect().center();
        // The first click hides the series and the second shows it again.
        for (const bool visible : {false, true}) {
            QTest::mouseClick(f.plot(), Qt::LeftButton, {}, pos);
            QCOMPARE(f.eventTotals()->visible(), visible);
            QCOMPARE(f.eventShifts()->visible(), visible);  // the joins go with the totals
            QCOMPARE(f.eventLevel1()->visible(), true);
        }
    }

    void wheelZoomsTimeAndBoxZoomsBoth() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        QCustomPlot* plot = chart->forecast()->plot();
        // Records the whole-run ranges that resetView must restore.
        chart->resetView();  // the whole run, which Home comes back to
        const QCPRange time = plot->xAxis->range();
        const QCPRange value = plot->yAxis->range();
        const QPointF centre = plot->axisRect()->center();
        // One wheel notch forward (angle delta 120): the time range shrinks and the value range
        // stays exactly as it was.
        QWheelEvent wheel(centre, plot->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &wheel);
        QVERIFY(plot->xAxis->range().size() < time.size());
        QCOMPARE(plot->yAxis->range(), value);
        // A box drawn with the right button zooms both axes into it.
        const QRect box = plot->axisRect()->rect().adjusted(100, 100, -300, -200);
        const QCPRange boxTime(plot->xAxis->pixelToCoord(box.left()),
                               plot->xAxis->pixelToCoord(box.right()));
        const QCPRange boxValue(plot->yAxis->pixelToCoord(box.bottom()),
                                plot->yAxis->pixelToCoord(box.top()));
        QTest::mousePress(plot, Qt::RightButton, {}, box.topLeft());
        QTest::mouseMove(plot, box.center());
        QTest::mouseMove(plot, box.bottomRight());
        QTest::mouseRelease(plot, Qt::RightButton, {}, box.bottomRight());
        // The tolerance is two pixels' worth on each axis; for example, a box of 300 days over 600
        // pixels allows 1 day.
        const double dayPixels = 2 * boxTime.size() / box.width();
        const double valuePixels = 2 * boxValue.size() / box.height();
        QVERIFY(std::abs(plot->xAxis->range().lower - boxTime.lower) < dayPixels);
        QVERIFY(std::abs(plot->xAxis->range().upper - boxTime.upper) < dayPixels);
        QVERIFY(std::abs(plot->yAxis->range().lower - boxValue.lower) < valuePixels);
        QVERIFY(std::abs(plot->yAxis->range().upper - boxValue.upper) < valuePixels);
        // resetView restores both ranges exactly.
        chart->resetView();
        QCOMPARE(plot->xAxis->range(), time);
        QCOMPARE(plot->yAxis->range(), value);
    }

    // Each row holds an extension, in any letter case, and the bytes a file of that format must
    // start with.
    void savesPicturesLikeTorvCli_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("png") << "png" << QByteArray("\x89PNG\r\n\x1a\n");
        QTest::newRow("svg") << "SVG" << QByteArray("<?xml");
        QTest::newRow("pdf") << "pdf" << QByteArray("%PDF-");
    }
    void savesPicturesLikeTorvCli() {
        QFETCH(QString, extension);
        QFETCH(QByteArray, magic);
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        QTemporaryDir dir;
        for (const int tab :
             {ChartWindow::ForecastTab, ChartWindow::SpectrumTab, ChartWindow::EventTab}) {
            chart->tabs()->setCurrentIndex(tab);
            const QString path = dir.filePath(QStringLiteral("view%1.").arg(tab) + extension);
            // saveImage returns no text on success and an error message otherwise.
            QCOMPARE(chart->saveImage(path), std::nullopt);
            QCOMPARE(FileStart(path, magic.size()), magic);
            // An SVG file starts with an XML declaration, so the "<svg" element is looked for
            // within the first 1000 bytes.
            if (extension == "SVG") QVERIFY(FileStart(path, 1000).contains("<svg"));
        }
        // The window's Forecast view, shown whole, and the picture torv-cli
        // writes are one drawing.
        chart->tabs()->setCurrentIndex(ChartWindow::ForecastTab);
        chart->resetView();
        const QString windowPng = dir.filePath("window.png");
        const QString cliPng = dir.filePath("cli.png");
        const QSize size(900, 500);
        // Both pictures are written at the same size, and then their pixels are compared.
        QCOMPARE(SavePlotImage(*chart->forecast()->plot(), windowPng, size), std::nullopt);
        QCOMPARE(WriteForecastPicture(form_->session().Record(), form_->settings(), cliPng, size),
                 std::nullopt);
        const QImage fromWindow(windowPng);
        QCOMPARE(fromWindow.size(), size);
        QVERIFY(fromWindow == QImage(cliPng));
    }

    void refusesPicturesItCannotWrite() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        QTemporaryDir dir;
        const QString unknown = dir.filePath("view.jpg");
        // An unknown extension is refused with UnknownImageFormatMessage, and nothing is written.
        QCOMPARE(chart->saveImage(unknown), std::optional(UnknownImageFormatMessage(unknown)));
        QVERIFY(!QFile::exists(unknown));
        const QString missing = dir.filePath("no/such/folder/view.png");
        const auto failure = chart->saveImage(missing);
        // The message names only the file, not its folder.
        QCOMPARE(failure, std::optional(QStringLiteral(
                              "Не удалось записать файл «view.png»: нет такого файла или папки")));
        QVERIFY(!QFile::exists(missing));
    }

    void copiesTheViewToTheClipboard() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        // Cleared first, so the image found afterwards can only come from copyImage.
        QApplication::clipboard()->clear();
        chart->tabs()->setCurrentIndex(ChartWindow::SpectrumTab);
        chart->copyImage();
        const QImage image = QApplication::clipboard()->image();
        // The current tab's plot is copied at its widget size.
        QCOMPARE(image.size(), chart->spectrum()->plot()->size());
    }

    void axesSpeakTheUsersFormats_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("labelEnd");
        QTest::addColumn<int>("spacingMin");
        QTest::addColumn<int>("spacingMax");
        // An 800-pixel axis has room for about six dates.
        QTest::newRow("a week: every day") << kStart << 8.0 << "" << 1 << 1;
        // A step of 7 days; the test also requires the first tick to fall on a Monday.
        QTest::newRow("six weeks: Mondays") << kStart << 40.0 << "" << 7 << 7;
        // 28 to 31 days apart, the lengths of months.
        QTest::newRow("half a year: first days of months") << kStart << 180.0 << "/01" << 28 << 31;
        // Five-year steps: 5 × 365 days plus one or two leap days gives 1826 or 1827.
        QTest::newRow("twenty years: new years") << kStart << 7300.0 << "01/01" << 1826 << 1827;
        // The labels count years as the calendar of the texts does, with a
        // year 0, so ticks keep their step across it.
        QTest::newRow("forty years about year 0: new years")
            << kAroundYearZero << 14610.0 << "01/01" << 1826 << 1827;
    }
    void axesSpeakTheUsersFormats() {
        QFETCH(double, start);
        QFETCH(double, days);
        QFETCH(QString, labelEnd);
        QFETCH(int, spacingMin);
        QFETCH(int, spacingMax);
        // Every setting differs from the defaults, so the labels can only come from these
        // settings: year first, "-" between date parts and ";" as the decimal separator.
        RegionalSettings settings;
        settings.shortDateFormat = "yyyy/MM/dd";
        settings.dateSeparator = "-";
        settings.decimalSeparator = ";";
        QCustomPlot plot;
        plot.xAxis->setTicker(QSharedPointer<DateTicker>::create(settings, &plot));
        plot.yAxis->setTicker(QSharedPointer<NumberTicker>::create(settings));
        plot.xAxis->setRange(start, start + days);
        plot.yAxis->setRange(0, 1);
        // Drawing to an 800 by 400 pixmap makes the axes compute their ticks and labels at that
        // size.
        QVERIFY(!plot.toPixmap(800, 400).isNull());  // as a picture is drawn
        const QVector<double> ticks = plot.xAxis->tickVector();
        const QVector<QString> labels = plot.xAxis->tickVectorLabels();
        QVERIFY(ticks.size() >= 3);
        for (int i = 0; i < ticks.size(); ++i) {
            QCOMPARE(ticks[i], std::floor(ticks[i]));  // on days
            QCOMPARE(labels[i].toStdString(), DateTimeToText(ticks[i] + kDayEpoch, settings));
            // The slashes in labelEnd become the date separator, so "01/01" expects labels ending
            // in "01-01".
            QVERIFY2(labels[i].endsWith(labelEnd.replace('/', '-')), qPrintable(labels[i]));
            if (i > 0) {
                QVERIFY(ticks[i] - ticks[i - 1] >= spacingMin);
                QVERIFY(ticks[i] - ticks[i - 1] <= spacingMax);
            }
        }
        // For the weekly row the first tick must be a Monday, counting from the 30 December 1899
        // origin.
        if (spacingMin == 7)
            QCOMPARE(QDate(1899, 12, 30).addDays(qint64(ticks[0] + kDayEpoch)).dayOfWeek(), 1);
        // The value axis writes the user's decimal separator.
        const QVector<QString> values = plot.yAxis->tickVectorLabels();
        // The 0..1 range has a 0.2 tick, which must be written "0;2"; no label contains a point.
        QVERIFY(values.contains(QStringLiteral("0;2")));
        for (const QString& label : values) QVERIFY(!label.contains('.'));
    }
};

// QTEST_MAIN creates the application and runs the private slots; the moc file is included because
// the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(ChartTest)
#include "chart_test.moc"
