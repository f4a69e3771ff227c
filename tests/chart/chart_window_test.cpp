/*
 * Drives the chart window through Qt Test with a run of the shipped example, built through RunForm
 * as the main window builds one, and checks that each view holds the record's numbers. runExample
 * fills record_, and openChart shows that record in a window kept in chart_ and waits until the
 * history fit is drawn. The tests then read the forecast, spectrum, event list and event views
 * through the window's accessors, or drive them with simulated clicks, pointer moves and wheel
 * turns. A message handler installed for the whole case collects Qt warnings: init clears them,
 * and cleanup destroys the window before failing the test if any were collected. The last test
 * builds bare QCustomPlot axes with the date and number tickers to check tick placement and label
 * formats without a window.
 */
#include "chart/chart_window.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calc/base/run_limits.h"
#include "calc/run/run_record.h"
#include "chart/chart_tickers.h"
#include "chart/event_list.h"
#include "chart/event_plot.h"
#include "chart/forecast_picture.h"
#include "chart/forecast_plot.h"
#include "chart/plot_image.h"
#include "chart/spectrum_plot.h"
#include "form/run_form.h"
#include "platform/system_settings.h"
#include "support/qt_warnings.h"
#include "text/calendar.h"
#include "text/errors.h"
#include "text/regional_settings.h"
#include "text/text_conversions.h"

using namespace torv;
using testing::Warnings;

namespace {

// Where the date axes are tried: 2 March 2025, and 1 June of year -19 as
// the texts count years.
constexpr double kStart = 8800.3;
// The date is turned into the plot's day index by subtracting kDayEpoch, the inverse of the tick +
// kDayEpoch that the axis test passes to DateTimeToText.
const double kAroundYearZero = static_cast<double>(DayNumberFromDate({-19, 6, 1})) - kDayEpoch;

// Copies a graph's keys in the order its data container holds them, which QCustomPlot keeps sorted
// by key, so the result can be compared with QCOMPARE against expected vectors in day order.
QVector<double> Keys(const QCPGraph* graph) {
    QVector<double> keys;
    for (const QCPGraphData& d : *graph->data()) keys.append(d.key);
    return keys;
}
// Values come in the same key order as Keys gives, so the two lists pair up index by index.
QVector<double> Values(const QCPGraph* graph) {
    QVector<double> values;
    for (const QCPGraphData& d : *graph->data()) values.append(d.value);
    return values;
}

// Reads at most the given number of bytes from the file's start; a file that cannot be opened
// yields an empty array, which fails any comparison with a non-empty magic prefix.
QByteArray FileStart(const QString& path, int bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

}  // namespace

/// The chart window given the record of a run, as the main window gives it
/// the record of each run (the main window's side is chart_feature_test's).
class ChartWindowTest : public QObject {
    Q_OBJECT

private:
    // Given both to the form and to the chart window, so texts built here with NumberToText use
    // the formats the window shows.
    RegionalSettings settings_;  // dd.MM.yyyy, decimal comma
    // Set by runExample from the form's session; the chart window gets it through showRecord, and
    // the picture test also passes it to WriteForecastPicture.
    std::shared_ptr<const RunRecord> record_;
    // Created by the first openChart of a test and reset in cleanup, so each test gets a new
    // window and a second openChart in one test reuses it.
    std::unique_ptr<ChartWindow> chart_;
    // The handler that was in place before initTestCase, put back by cleanupTestCase.
    QtMessageHandler previousHandler_ = nullptr;

    /// A run of the shipped example's rows, read from the texts as the main
    /// window reads them; true when it failed.
    bool runExample(const std::string& endDate = "31.12.2025", const std::string& threshold = "5") {
        // Each line is split at its first tab into date and value; lines without a tab are
        // skipped, and a missing file leaves rows empty, so the run is reported as failed at once.
        std::ifstream file(TORV_SOURCE_DIR "/examples/events.tsv");
        std::vector<std::pair<std::string, std::string>> rows;
        for (std::string line; std::getline(file, line);) {
            const auto tab = line.find('\t');
            if (tab != std::string::npos)
                rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
        }
        if (rows.empty()) return true;
        // The form reads its texts with the same settings_ as the chart, so an end date such as
        // 31.12.2025 is read as dd.MM.yyyy.
        RunForm form(settings_);
        form.WriteTableHeaders();
        try {
            // The row count is confirmed before any cell is written; cells then go to rows
            // numbered from 1, with column 0 holding the date and column 1 the value.
            form.ConfirmInputCount(std::to_string(rows.size()));
            for (std::size_t i = 0; i < rows.size(); ++i) {
                form.InputTable().SetCell(0, static_cast<int32_t>(i + 1), rows[i].first);
                form.InputTable().SetCell(1, static_cast<int32_t>(i + 1), rows[i].second);
            }
            form.SetEndDateText(endDate);
            form.SetThresholdText(threshold);
            // Any torv::Error thrown while confirming the count, filling the table or running
            // counts as failure and leaves record_ empty.
            form.Run(platform::Today());
        } catch (const torv::Error&) {
            return true;
        }
        // A run that threw nothing can still yield no record, and that is also reported as
        // failure.
        record_ = form.Session().Record();
        return !record_;
    }

    /// The chart window showing the run, with the history fit drawn.
    ChartWindow* openChart() {
        if (!chart_) chart_ = std::make_unique<ChartWindow>(settings_);
        // The second argument asks for the history fit; the wait below polls hasHistoryFit, so the
        // fit is not assumed to be there when showRecord returns.
        chart_->showRecord(record_, true);
        chart_->show();
        // Raising and activating the window lets input sent through the window system, as in the
        // tooltip test, reach it.
        chart_->raise();
        chart_->activateWindow();
        ChartWindow* chart = chart_.get();
        // A window that is not exposed in time, or a fit that does not appear before qWaitFor
        // times out, gives nullptr, which every caller turns into a failed QVERIFY.
        if (!QTest::qWaitForWindowExposed(chart)) return nullptr;
        if (chart->record() && !QTest::qWaitFor([&] { return chart->forecast()->hasHistoryFit(); }))
            return nullptr;
        // Replotting lays out the axes, so the coordToPixel and pixelToCoord calls of later steps
        // match the ranges just set.
        chart->forecast()->plot()->replot();
        return chart;
    }

    // Dereferences record_, so it may be called only after runExample returned false.
    const RunRecord& record() const { return *record_; }

    // Checks one level of the spectrum view against the record: the axis scale, every amplitude
    // point, the peak markers and the table of strongest peaks. Bins run from 1 to kBinCount, and
    // l.amplitude is indexed by the bin number itself. Its QCOMPARE and QVERIFY return only from
    // this helper, so the caller must check QTest::currentTestFailed.
    void checkSpectrum(const SpectrumPlot& s, const QTableWidget& table, const RecordedLevel& l,
                       bool byBin) {
        QCOMPARE(s.plot()->xAxis->scaleType(), byBin ? QCPAxis::stLinear : QCPAxis::stLogarithmic);
        QCOMPARE(s.amplitudes()->dataCount(), kBinCount);
        for (int32_t bin = 1; bin <= kBinCount; ++bin) {
            // Keys ascend: by period the last bin comes first.
            const int i = byBin ? bin - 1 : kBinCount - bin;
            const QCPGraphData& d = *s.amplitudes()->data()->at(i);
            QCOMPARE(d.key, byBin ? double(bin) : 10000.0 / bin);
            QCOMPARE(d.value, l.amplitude[std::size_t(bin)]);
        }
        QCOMPARE(s.peaks()->dataCount(), int(l.peakBins.size()));
        for (const int32_t bin : l.peakBins) {
            const double key = byBin ? double(bin) : 10000.0 / bin;
            // findBegin with expandedRange false gives the first point whose key is not below the
            // one sought; the QCOMPARE on its key then proves that a peak lies exactly there.
            const auto it = s.peaks()->data()->findBegin(key, false);
            QCOMPARE(it->key, key);
            QCOMPARE(it->value, l.amplitude[std::size_t(bin)]);
        }

        // The strongest ten peaks, strongest first, none left out, each
        // frequency once and by its lower bin: bin k and bin 10000 - k are
        // the same component.
        const auto lower = [](int32_t bin) {
            // Folds a bin onto its partner: bin 3 and bin kBinCount - 3 both give 3, while bin
            // kBinCount stays as it is.
            return bin < kBinCount ? std::min(bin, kBinCount - bin) : bin;
        };
        QSet<int32_t> frequencies;
        for (const int32_t bin : l.peakBins) frequencies.insert(lower(bin));
        const int listed = table.rowCount();
        // Distinct folded frequencies, not peak bins, bound the table: two peaks that fold onto
        // one bin share a row, and the table never holds more than ten rows.
        QCOMPARE(listed, std::min<int>(10, int(frequencies.size())));
        QVERIFY(listed > 0);
        std::vector<double> amplitudes;
        QSet<int32_t> listedBins;
        for (int row = 0; row < listed; ++row) {
            // Column 1 holds the bin, column 0 the period 10000 / bin written with the user's
            // settings, and column 2 the amplitude. Each listed bin must be a folded one, appear
            // only once, and have an amplitude no higher than the row above it.
            const int32_t bin = table.item(row, 1)->text().toInt();
            QVERIFY(bin <= kBinCount / 2 || bin == kBinCount);
            QVERIFY(!listedBins.contains(bin));
            listedBins.insert(bin);
            QVERIFY(frequencies.contains(bin));
            const double amplitude = l.amplitude[std::size_t(bin)];
            QCOMPARE(table.item(row, 0)->text().toStdString(),
                     NumberToText(10000.0 / bin, settings_));
            QCOMPARE(table.item(row, 2)->text().toStdString(), NumberToText(amplitude, settings_));
            if (row > 0) QVERIFY(amplitude <= amplitudes.back());
            amplitudes.push_back(amplitude);
        }
        // A peak left out of the table must be no stronger than the weakest listed row, so no
        // stronger peak was dropped to make room.
        for (const int32_t bin : l.peakBins) {
            if (!listedBins.contains(lower(bin)))
                QVERIFY(l.amplitude[std::size_t(lower(bin))] <= amplitudes.back());
        }
    }

private slots:
    // Installed once for the whole case, so warnings from every test body and every cleanup reach
    // Warnings().
    void initTestCase() { previousHandler_ = qInstallMessageHandler(testing::CollectWarnings); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler_); }

    void init() {
        // Clearing here drops warnings left from an earlier test, and resetting record_ makes each
        // test build its own run.
        Warnings().clear();
        record_.reset();
    }
    void cleanup() {
        // The window is destroyed before the check, so warnings raised while it closes fail the
        // test that opened it.
        chart_.reset();
        QVERIFY2(Warnings().isEmpty(), qPrintable(Warnings().join('\n')));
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
        // The forecast window runs from windowStart to WindowEnd in day indices, the same units as
        // the plot's time axis.
        const double window = r.WindowEnd() - r.windowStart;
        QVERIFY(range.contains(r.windowStart));
        QVERIFY(range.contains(r.WindowEnd()));
        // For example, a 60-day forecast window passes only if the visible range is at most 120
        // days wide.
        QVERIFY2(window >= range.size() / 2, qPrintable(QString::number(range.size())));
        QVERIFY(!range.contains(r.rows.front().dayIndex));  // the history is longer
        // Every value of the window is in view.
        const QCPRange values = chart->forecast()->plot()->yAxis->range();
        for (const double value : r.windowSynthesis) QVERIFY(values.contains(value));
        // The button is found by its text alone; if several buttons share the text, the last one
        // found is used.
        QList<QPushButton*> buttons = chart->findChildren<QPushButton*>();
        QPushButton* showAll = nullptr;
        for (QPushButton* b : buttons) {
            if (b->text() == QStringLiteral("Показать всё")) showAll = b;
        }
        QVERIFY(showAll);
        // After the click the range reaches back to the first row's day, which the opening view
        // left out.
        QTest::mouseClick(showAll, Qt::LeftButton);
        QVERIFY(chart->forecast()->plot()->xAxis->range().contains(r.rows.front().dayIndex));

        EventList* list = chart->eventList();
        // Down the unsorted list, events follow each other in strictly rising day order;
        // eventOfRow maps a table row to the event's index in r.events.
        QVERIFY(list->table()->rowCount() > 1);
        for (int row = 1; row < list->table()->rowCount(); ++row) {
            QVERIFY(r.events[std::size_t(list->eventOfRow(row - 1))].day <
                    r.events[std::size_t(list->eventOfRow(row))].day);
        }
    }

    void forecastSeriesHoldTheRecordsNumbers() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        const RunRecord& r = record();
        const ForecastPlot& f = *chart->forecast();

        // There is one input point per row of the run, each at its row's day and carrying its
        // value.
        QCOMPARE(f.inputPoints()->dataCount(), int(r.rows.size()));
        for (const RecordedRow& row : r.rows) {
            const auto it = f.inputPoints()->data()->findBegin(row.dayIndex, false);
            QCOMPARE(it->key, double(row.dayIndex));
            QCOMPARE(it->value, row.value);
        }
        // The extension holds one point per day of the window: point i sits at windowStart + i and
        // carries windowSynthesis[i] unchanged.
        QVector<double> windowKeys;
        for (std::size_t i = 0; i < r.windowSynthesis.size(); ++i)
            windowKeys.append(r.windowStart + double(i));
        QVERIFY(!windowKeys.isEmpty());
        QCOMPARE(Keys(f.extension()), windowKeys);
        QCOMPARE(Values(f.extension()),
                 QVector<double>(r.windowSynthesis.begin(), r.windowSynthesis.end()));
        // The threshold is a two-point line at the record's threshold, from the first row's day to
        // the window's end.
        QCOMPARE(Values(f.threshold()), QVector<double>({r.threshold, r.threshold}));
        QCOMPARE(Keys(f.threshold()),
                 QVector<double>({double(r.rows.front().dayIndex), double(r.WindowEnd())}));

        // Level-1 markers, totals and joins each hold one entry per event. Indexing them by event
        // number relies on the events being in day order, since the graphs keep their points
        // sorted by key.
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
            // The difference errorPlus - errorMinus must equal total - Level(1); for example, a
            // level-1 value of 6 and a total of 9 give 3.
            QCOMPARE(join.errorPlus - join.errorMinus, shift);
        }

        // The history fit is level 1's synthesis on every day of the history.
        const int32_t first = r.rows.front().dayIndex;
        const int32_t last = r.rows.back().dayIndex;
        // The fit covers every day from the first row to the last, both included, so days 100 to
        // 104 give five points, and day d sits at index d - first.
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
        for (const int level : {1, 2, 20}) {
            for (const bool byBin : {false, true}) {
                const QString what =
                    QStringLiteral("level %1, by %2").arg(level).arg(byBin ? "bin" : "period");
                // The spin box and the scale buttons are driven as a user drives them, and the
                // strongest-peaks table is read from the window after each change.
                chart->levelBox()->setValue(level);
                QTest::mouseClick(byBin ? chart->byBinButton() : chart->byPeriodButton(),
                                  Qt::LeftButton);
                checkSpectrum(s, *chart->strongestPeaks(), record().Level(level), byBin);
                // A failure inside checkSpectrum only returned from the helper, so the test stops
                // here and names the level and scale that failed.
                if (QTest::currentTestFailed()) QFAIL(qPrintable(what));
            }
        }
    }

    // The list of events sorts by any column, shows the events after a date,
    // and a double click shows an event on the Forecast view.
    void eventListSortsFiltersAndShowsAnEvent() {
        // A threshold of 2 instead of 5 gives the run more than five events, which the filter
        // check below needs.
        QVERIFY(!runExample("31.12.2025", "2"));
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        EventList* list = chart->eventList();
        QTableWidget* table = list->table();
        const RunRecord& r = record();
        QCOMPARE(table->rowCount(), int(r.events.size()));
        QVERIFY(r.events.size() > 5);
        // Column 1 is the total; sorting it descending puts the largest total in row 0, whose text
        // must be that number as NumberToText writes it.
        table->sortByColumn(1, Qt::DescendingOrder);
        double largest = r.events.front().total;
        for (const RecordedEvent& e : r.events) largest = std::max(largest, e.total);
        QCOMPARE(r.events[std::size_t(list->eventOfRow(0))].total, largest);
        QCOMPARE(table->item(0, 1)->text(),
                 QString::fromStdString(NumberToText(largest, settings_)));
        for (int row = 1; row < table->rowCount(); ++row) {
            QVERIFY(r.events[std::size_t(list->eventOfRow(row - 1))].total >=
                    r.events[std::size_t(list->eventOfRow(row))].total);
        }
        // Only the events after the fifth one's date.
        const int32_t cut = r.events[4].day;
        // The day index becomes a QDate by adding kDayEpoch and counting that many days from 30
        // December 1899.
        list->afterDate()->setDate(QDate(1899, 12, 30).addDays(cut + int64_t(kDayEpoch)));
        list->afterBox()->setChecked(true);
        // Filtered rows are hidden, not removed. Only events on a day later than cut stay visible,
        // and since days rise strictly that leaves all but the first five.
        int shown = 0;
        for (int row = 0; row < table->rowCount(); ++row) {
            const bool later = r.events[std::size_t(list->eventOfRow(row))].day > cut;
            QCOMPARE(table->isRowHidden(row), !later);
            shown += later;
        }
        QCOMPARE(shown, int(r.events.size()) - 5);
        // A double click: the Forecast view with the event marked.
        chart->tabs()->setCurrentIndex(ChartWindow::EventListTab);
        // The signal is emitted directly instead of simulating a mouse double click; row 0 is
        // still the largest total, and its event is the one expected to be highlighted.
        emit table->cellDoubleClicked(0, 0);
        QCOMPARE(chart->tabs()->currentIndex(), int(ChartWindow::ForecastTab));
        QCOMPARE(chart->forecast()->highlightedEvent(), list->eventOfRow(0));
    }

    void tooltipNamesTheNearestPoint() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        QCustomPlot* plot = chart->forecast()->plot();
        const RunRecord& r = record();
        // Turns plot coordinates into widget pixels with the current axis ranges, which openChart
        // laid out by replotting.
        const auto at = [plot](double key, double value) {
            return QPointF(plot->xAxis->coordToPixel(key), plot->yAxis->coordToPixel(value));
        };
        // Row 12 of the example: 25.10.2024, 28.
        const RecordedRow& row = r.rows[11];
        // Through the window system, as a pointer moves without a button.
        const QPoint rowPos = at(row.dayIndex, row.value).toPoint();
        // A real pointer move through the window handle makes Qt show the tooltip, and
        // QTRY_COMPARE polls until it appears. The tooltip counts rows from 1, so r.rows[11] is
        // named row 12.
        QTest::mouseMove(chart->windowHandle(), plot->mapTo(chart, rowPos));
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Вводные данные, строка 12\n25.10.2024\n28"));
        // Event 3: 08.07.2025 (its total as the result table shows it).
        const RecordedEvent& event = r.events[2];
        // tipText is called directly with a pixel position, bypassing the window system; the total
        // is written with the decimal comma of settings_.
        QCOMPARE(chart->forecast()->tipText(at(event.day, event.total)),
                 QStringLiteral("Событие 3, итог\n08.07.2025\n9,93517810336225"));
        QCOMPARE(chart->forecast()->tipText(at(event.day, event.Level(1))),
                 QStringLiteral("Событие 3, уровень 1\n08.07.2025\n") +
                     QString::fromStdString(NumberToText(event.Level(1), settings_)));
        // Nothing near the pointer: no tooltip.
        QCOMPARE(chart->forecast()->tipText(at(row.dayIndex, 1e6)), QString());
        // A bar of the Event view.
        chart->tabs()->setCurrentIndex(ChartWindow::EventTab);
        // chooseEvent takes the 0-based index, so 2 is the event the tips name Event 3; the replot
        // lays out the bar axes before their pixels are used.
        chart->chooseEvent(2);
        QCustomPlot* bars = chart->eventView()->plot();
        bars->replot();
        // The point lies on bar 5 at half of level 5's value, so it falls inside the bar whatever
        // its height.
        const QPointF bar(bars->xAxis->coordToPixel(5),
                          bars->yAxis->coordToPixel(event.Level(5) / 2));
        QCOMPARE(chart->eventView()->tipText(bar),
                 QStringLiteral("Уровень 5\n") +
                     QString::fromStdString(NumberToText(event.Level(5), settings_)));
    }

    void legendHidesAndShowsASeries() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        const ForecastPlot& f = *chart->forecast();
        // The legend entry of the totals graph; a click at the centre of its rectangle toggles
        // that series.
        QCPPlottableLegendItem* item = f.plot()->legend->itemWithPlottable(f.eventTotals());
        QVERIFY(item);
        const QPoint pos = item->rect().center();
        // The first click hides the totals and the second shows them again, so the loop expects
        // false, then true; the level-1 markers stay visible throughout.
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
        chart->resetView();  // the whole run, which Home comes back to
        const QCPRange time = plot->xAxis->range();
        const QCPRange value = plot->yAxis->range();
        // A wheel event of one notch, an angle delta of 120, is sent straight to the plot at the
        // centre of its axis rectangle and must narrow the time axis only.
        const QPointF centre = plot->axisRect()->center();
        QWheelEvent wheel(centre, plot->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &wheel);
        QVERIFY(plot->xAxis->range().size() < time.size());
        QCOMPARE(plot->yAxis->range(), value);
        // A box drawn with the right button zooms both axes into it.
        const QRect box = plot->axisRect()->rect().adjusted(100, 100, -300, -200);
        const QCPRange boxTime(plot->xAxis->pixelToCoord(box.left()),
                               plot->xAxis->pixelToCoord(box.right()));
        // Pixel rows grow downward, so the box's bottom edge gives the lower value and its top
        // edge the upper one.
        const QCPRange boxValue(plot->yAxis->pixelToCoord(box.bottom()),
                                plot->yAxis->pixelToCoord(box.top()));
        // A right-button drag from the box's top-left corner through its centre to its
        // bottom-right corner.
        QTest::mousePress(plot, Qt::RightButton, {}, box.topLeft());
        QTest::mouseMove(plot, box.center());
        QTest::mouseMove(plot, box.bottomRight());
        QTest::mouseRelease(plot, Qt::RightButton, {}, box.bottomRight());
        // The tolerance is two pixels' worth of data on each axis: for a box 400 pixels wide
        // spanning 100 days, dayPixels is 2 × 100 / 400 = 0.5 day.
        const double dayPixels = 2 * boxTime.size() / box.width();
        const double valuePixels = 2 * boxValue.size() / box.height();
        QVERIFY(std::abs(plot->xAxis->range().lower - boxTime.lower) < dayPixels);
        QVERIFY(std::abs(plot->xAxis->range().upper - boxTime.upper) < dayPixels);
        QVERIFY(std::abs(plot->yAxis->range().lower - boxValue.lower) < valuePixels);
        QVERIFY(std::abs(plot->yAxis->range().upper - boxValue.upper) < valuePixels);
        // resetView must restore exactly the ranges recorded before any zoom, compared with
        // QCOMPARE and no tolerance.
        chart->resetView();
        QCOMPARE(plot->xAxis->range(), time);
        QCOMPARE(plot->yAxis->range(), value);
    }

    void savesPicturesLikeTorvCli_data() {
        // Each row gives a file extension and the bytes such a file must start with; the SVG row
        // is written in capitals, so saveImage must read the extension without regard to case.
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
        // Each of the three views is saved through saveImage while its tab is current, and an
        // empty error text is required.
        for (const int tab :
             {ChartWindow::ForecastTab, ChartWindow::SpectrumTab, ChartWindow::EventTab}) {
            chart->tabs()->setCurrentIndex(tab);
            // The file names carry the tab's number, so the three pictures do not overwrite one
            // another.
            const QString path = dir.filePath(QStringLiteral("view%1.").arg(tab) + extension);
            QCOMPARE(QString::fromStdString(chart->saveImage(path).error()), QString());
            QCOMPARE(FileStart(path, magic.size()), magic);
            // An SVG file opens with an XML declaration, so the svg element itself is looked for
            // in the first 1000 bytes.
            if (extension == "SVG") QVERIFY(FileStart(path, 1000).contains("<svg"));
        }
        // The window's Forecast view, shown whole, and the picture torv-cli
        // writes are one drawing.
        chart->tabs()->setCurrentIndex(ChartWindow::ForecastTab);
        // Both pictures are drawn at 900 by 500 pixels, one from the window's plot shown whole and
        // one by WriteForecastPicture from the same record and settings.
        chart->resetView();
        const QString windowPng = dir.filePath("window.png");
        const QString cliPng = dir.filePath("cli.png");
        const QSize size(900, 500);
        QCOMPARE(QString::fromStdString(
                     SavePlotImage(*chart->forecast()->plot(), windowPng, size).error()),
                 QString());
        QCOMPARE(
            QString::fromStdString(WriteForecastPicture(record_, settings_, cliPng, size).error()),
            QString());
        const QImage fromWindow(windowPng);
        QCOMPARE(fromWindow.size(), size);
        // QImage equality compares every pixel, so any difference between the window's drawing and
        // torv-cli's fails here.
        QVERIFY(fromWindow == QImage(cliPng));
    }

    void refusesPicturesItCannotWrite() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        QTemporaryDir dir;
        // jpg is not a format saveImage writes; the error must be UnknownImageFormatMessage for
        // the path, and no file may appear.
        const QString unknown = dir.filePath("view.jpg");
        QCOMPARE(QString::fromStdString(chart->saveImage(unknown).error()),
                 UnknownImageFormatMessage(unknown));
        QVERIFY(!QFile::exists(unknown));
        // The folder does not exist; the message names only the file's name, and no file may be
        // left at the path.
        const QString missing = dir.filePath("no/such/folder/view.png");
        const auto failure = chart->saveImage(missing);
        QVERIFY(!failure);
        QCOMPARE(QString::fromStdString(failure.error()),
                 QStringLiteral("Не удалось записать файл «view.png»: нет такого файла или папки"));
        QVERIFY(!QFile::exists(missing));
    }

    void copiesTheViewToTheClipboard() {
        QVERIFY(!runExample());
        ChartWindow* chart = openChart();
        QVERIFY(chart);
        // Clearing first keeps an image left on the clipboard from passing the size check.
        QApplication::clipboard()->clear();
        chart->tabs()->setCurrentIndex(ChartWindow::SpectrumTab);
        chart->copyImage();
        const QImage image = QApplication::clipboard()->image();
        // The copied image must have the size of the spectrum plot widget, the view of the current
        // tab.
        QCOMPARE(image.size(), chart->spectrum()->plot()->size());
    }

    void axesSpeakTheUsersFormats_data() {
        // Each row gives the start and length in days of the visible range, the ending every label
        // must have, and the smallest and largest gap in days allowed between neighbouring ticks.
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("labelEnd");
        QTest::addColumn<int>("spacingMin");
        QTest::addColumn<int>("spacingMax");
        // An 800-pixel axis has room for about six dates.
        QTest::newRow("a week: every day") << kStart << 8.0 << "" << 1 << 1;
        QTest::newRow("six weeks: Mondays") << kStart << 40.0 << "" << 7 << 7;
        // Month starts lie 28 to 31 days apart, and in the format yyyy/MM/dd every such label ends
        // with /01.
        QTest::newRow("half a year: first days of months") << kStart << 180.0 << "/01" << 28 << 31;
        // Five years hold one or two leap days, so ticks on new years five years apart lie 1825 +
        // 1 = 1826 or 1827 days apart.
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
        RegionalSettings settings;
        // The format is written with slashes, but labels show the separator '-' in their place,
        // which is why expected endings have their slashes replaced below; the separator ';' shows
        // on the value axis.
        settings.shortDateFormat = "yyyy/MM/dd";
        settings.dateSeparator = "-";
        settings.decimalSeparator = ";";
        QCustomPlot plot;
        // Both tickers take the settings; the date ticker is also given the plot.
        plot.xAxis->setTicker(QSharedPointer<DateTicker>::create(settings, &plot));
        plot.yAxis->setTicker(QSharedPointer<NumberTicker>::create(settings));
        plot.xAxis->setRange(start, start + days);
        plot.yAxis->setRange(0, 1);
        // Rendering an 800 by 400 pixmap lays out the axes and computes their ticks for that
        // width.
        QVERIFY(!plot.toPixmap(800, 400).isNull());  // as a picture is drawn
        const QVector<double> ticks = plot.xAxis->tickVector();
        const QVector<QString> labels = plot.xAxis->tickVectorLabels();
        QVERIFY(ticks.size() >= 3);
        for (int i = 0; i < ticks.size(); ++i) {
            // Each tick lies on a whole day, and its label equals DateTimeToText of tick +
            // kDayEpoch in these settings.
            QCOMPARE(ticks[i], std::floor(ticks[i]));  // on days
            QCOMPARE(labels[i].toStdString(), DateTimeToText(ticks[i] + kDayEpoch, settings));
            // replace changes labelEnd in place; after the first pass no slash is left, so later
            // passes leave it as it is.
            QVERIFY2(labels[i].endsWith(labelEnd.replace('/', '-')), qPrintable(labels[i]));
            if (i > 0) {
                QVERIFY(ticks[i] - ticks[i - 1] >= spacingMin);
                QVERIFY(ticks[i] - ticks[i - 1] <= spacingMax);
            }
        }
        // For weekly ticks the first one must fall on a Monday, which QDate numbers 1; the day
        // index is turned into a date as in the event list test.
        if (spacingMin == 7)
            QCOMPARE(QDate(1899, 12, 30).addDays(qint64(ticks[0] + kDayEpoch)).dayOfWeek(), 1);
        // The value axis writes the user's decimal separator.
        const QVector<QString> values = plot.yAxis->tickVectorLabels();
        // With values from 0 to 1, a tick at 0.2 is expected, written as 0;2 with the user's
        // separator.
        QVERIFY(values.contains(QStringLiteral("0;2")));
        for (const QString& label : values) QVERIFY(!label.contains('.'));
    }
};

QTEST_MAIN(ChartWindowTest)
#include "chart_window_test.moc"
