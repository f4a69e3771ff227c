/*
 * A top-level window shows one run record at a time in four tabs: the forecast with its threshold
 * count plot, the spectrum with its strongest peaks, a single event, and the event list.
 * showRecord is the entry point: it hands the record to every view and refreshes the controls with
 * their signals blocked. It then either reuses the history fit or starts a new fit on a background
 * thread through RunExtended. Threshold and end-date edits are only emitted as signals for the
 * owner to run again; the window does not rerun the calculation itself. The background fit reports
 * back through fitWatcher_, and its result is dropped unless it belongs to the current record_.
 */
#include "chart/chart_window.h"

#include <qcustomplot.h>

#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>

#include "chart/chart_text.h"
#include "chart/event_list.h"
#include "chart/event_plot.h"
#include "chart/forecast_plot.h"
#include "chart/plot_image.h"
#include "chart/plot_interaction.h"
#include "chart/spectrum_plot.h"
#include "chart/threshold_box.h"
#include "chart/threshold_counts.h"
#include "qt/extended_concurrent.h"
#include "qt/note_bar.h"

namespace torv {

namespace {

// The number of peaks asked of StrongestPeaks for the spectrum tab's table.
constexpr int kStrongestPeakCount = 10;

/// Whether two runs read the same rows, bit for bit.
bool SameRows(const RunRecord& a, const RunRecord& b) {
    // Doubles are compared by their bits, unlike ==: NaNs of one pattern match and 0.0 differs
    // from -0.0. The sizes are compared first, because the three-iterator std::equal reads b for
    // as long as a runs.
    return a.rows.size() == b.rows.size() &&
           std::equal(a.rows.begin(), a.rows.end(), b.rows.begin(),
                      [](const RecordedRow& x, const RecordedRow& y) {
                          return x.dayIndex == y.dayIndex &&
                                 std::bit_cast<uint64_t>(x.dateTime) ==
                                     std::bit_cast<uint64_t>(y.dateTime) &&
                                 std::bit_cast<uint64_t>(x.value) ==
                                     std::bit_cast<uint64_t>(y.value);
                      });
}

// A centred message used as a page of its own when there is nothing to draw.
QLabel* OneLine(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

ChartWindow::ChartWindow(RegionalSettings settings)
    : QWidget(nullptr, Qt::Window), settings_(std::move(settings)) {
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(QStringLiteral("График прогноза — torv"));
    // The main window alone keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(1000, 660);

    // Shown by showRecord only while it displays a record that is not the latest.
    staleNote_ = new QLabel(
        QStringLiteral("Последний запуск не завершился: показан предыдущий успешный расчёт, "
                       "а не текущие вводные данные."),
        this);
    staleNote_->setObjectName(QStringLiteral("staleNote"));
    staleNote_->setStyleSheet(QStringLiteral("QLabel { background: #fff3c4; padding: 4px; }"));
    staleNote_->hide();
    // The bar's button asks the owner to rerun; setInputsChanged sets its text.
    changedNote_ = new NoteBar(QStringLiteral("Пересчитать"), this);
    changedNote_->setObjectName(QStringLiteral("changedNote"));
    changedNote_->button()->setObjectName(QStringLiteral("rerunButton"));
    connect(changedNote_, &NoteBar::clicked, this, &ChartWindow::rerunRequested);

    // Page 0 is the no-run message and page 1 the tabs; showRecord and showsNoRun rely on this
    // order.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(
        OneLine(QStringLiteral("Расчёта ещё не было: график появится, когда расчёт завершится без "
                               "ошибок."),
                pages_));
    // The tabs are added in the order that currentPlot, resetView and the file names in
    // saveImageAs index them by.
    tabs_ = new QTabWidget(pages_);
    tabs_->addTab(createForecastTab(), QStringLiteral("Прогноз"));
    tabs_->addTab(createSpectrumTab(), QStringLiteral("Спектр"));
    tabs_->addTab(createEventTab(), QStringLiteral("Событие"));
    eventList_ = new EventList(settings_, tabs_);
    tabs_->addTab(eventList_, QStringLiteral("Список событий"));
    connect(eventList_, &EventList::eventChosen, this, &ChartWindow::centreOnEvent);
    pages_->addWidget(tabs_);

    auto* reset = new QPushButton(QStringLiteral("Показать всё"), this);
    reset->setToolTip(QStringLiteral("Показать весь график (Home)"));
    auto* copy = new QPushButton(QStringLiteral("Копировать изображение"), this);
    copy->setToolTip(QStringLiteral("Копировать изображение в буфер обмена (Ctrl+C)"));
    auto* save = new QPushButton(QStringLiteral("Сохранить изображение…"), this);
    save->setToolTip(QStringLiteral("Сохранить изображение в PNG, SVG или PDF (Ctrl+S)"));
    auto* report = new QPushButton(QStringLiteral("Отчёт…"), this);
    report->setToolTip(
        QStringLiteral("Напечатать отчет о расчете или сохранить его в PDF (Ctrl+P)"));
    // These buttons are enabled only while a record is shown.
    viewButtons_ = {reset, copy, save, report};
    auto* hint = new QLabel(QStringLiteral("Колесо — масштаб по оси, перетаскивание — сдвиг, "
                                           "правой кнопкой или с Shift — увеличение рамкой"),
                            this);
    // Disabled, so the hint is drawn greyed, as a note rather than a control.
    hint->setEnabled(false);
    hint->setWordWrap(true);

    // Each action is a window-wide shortcut that takes the button's text; both the shortcut and
    // the button's click call the same slot.
    const auto bind = [this](QPushButton* button, const QKeySequence& key, auto slot) {
        auto* action = new QAction(button->text(), this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        this->addAction(action);
        connect(action, &QAction::triggered, this, slot);
        connect(button, &QPushButton::clicked, this, slot);
    };
    bind(reset, QKeySequence(Qt::Key_Home), [this] { resetView(); });
    bind(copy, QKeySequence::Copy, [this] { copyImage(); });
    bind(save, QKeySequence::Save, [this] { saveImageAs(); });
    // The report is requested only with a record shown; the other slots check record_ themselves.
    bind(report, QKeySequence::Print, [this] {
        if (record_) emit reportRequested();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset);
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addWidget(report);
    buttons->addSpacing(12);
    buttons->addWidget(hint, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(staleNote_);
    layout->addWidget(changedNote_);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    // The watcher delivers the background fit to historyFitFinished on this window's thread.
    connect(&fitWatcher_, &QFutureWatcher<FitResult>::finished, this,
            &ChartWindow::historyFitFinished);
    // Starts on the no-run page with the view buttons disabled; with a null record, showRecord
    // returns before touching the views.
    showRecord(nullptr, true);
}

void ChartWindow::setInputsChanged(const QString& note) {
    changedNote_->setText(note);
}

// Asks a running fit to stop and waits for it before the watcher is destroyed.
ChartWindow::~ChartWindow() {
    stopHistoryFit();
}

QWidget* ChartWindow::createForecastTab() {
    auto* page = new QWidget;
    auto* plot = new QCustomPlot(page);
    forecast_ = new ForecastPlot(plot, settings_);
    forecast_->setFirstView(ForecastPlot::FirstView::Forecast);
    // Tooltips ask the forecast view for the text at the pointer position.
    new PlotInteraction(plot, Qt::Horizontal,
                        [this](const QPointF& pos) { return forecast_->tipText(pos); });
    connect(forecast_, &ForecastPlot::eventChosen, this, &ChartWindow::chooseEvent);

    // What-if: a new threshold or end date runs again at once (the levels
    // of the same rows are not computed again).
    thresholdBox_ = new ThresholdBox(settings_, page);
    thresholdBox_->setObjectName(QStringLiteral("thresholdBox"));
    thresholdBox_->setToolTip(
        QStringLiteral("Порог защиты от помех: расчет повторяется сразу; линию порога на графике "
                       "можно перетаскивать"));
    auto* thresholdLabel = new QLabel(QStringLiteral("Порог:"), page);
    thresholdLabel->setBuddy(thresholdBox_);
    endDateBox_ = new QDateEdit(page);
    endDateBox_->setObjectName(QStringLiteral("endDateBox"));
    endDateBox_->setCalendarPopup(true);
    endDateBox_->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    endDateBox_->setDisplayFormat(QString::fromStdString(settings_.shortDateFormat));
    // With keyboard tracking off, a typed date is emitted once when editing ends rather than at
    // each digit, so the run is not repeated per keystroke.
    endDateBox_->setKeyboardTracking(false);
    endDateBox_->setToolTip(QStringLiteral("Дата окончания прогноза: расчет повторяется сразу"));
    auto* endDateLabel = new QLabel(QStringLiteral("Дата окончания прогноза:"), page);
    endDateLabel->setBuddy(endDateBox_);
    connect(thresholdBox_, &QDoubleSpinBox::valueChanged, this, &ChartWindow::thresholdChosen);
    connect(endDateBox_, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        // Converts to a day count from 30 December 1899, the origin that DateTimeText uses; for
        // example, 1 January 1900 gives 2.
        emit endDateChosen(static_cast<double>(QDate(1899, 12, 30).daysTo(date)));
    });
    // Dragging the line marks the count plot at once, before the rerun's record arrives and
    // showRecord resets the box.
    connect(forecast_, &ForecastPlot::thresholdDragged, this, [this](double threshold) {
        counts_->markThreshold(threshold);
        emit thresholdChosen(threshold);
    });

    auto* countPlot = new QCustomPlot(page);
    countPlot->setMinimumWidth(220);
    counts_ = new ThresholdCountPlot(countPlot, settings_);
    // A click on the count plot emits the same signal as the box.
    connect(counts_, &ThresholdCountPlot::thresholdChosen, this, &ChartWindow::thresholdChosen);

    auto* controls = new QHBoxLayout;
    controls->addWidget(thresholdLabel);
    controls->addWidget(thresholdBox_);
    controls->addSpacing(16);
    controls->addWidget(endDateLabel);
    controls->addWidget(endDateBox_);
    controls->addStretch(1);
    auto* views = new QHBoxLayout;
    views->addWidget(plot, 4);
    views->addWidget(countPlot, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(controls);
    layout->addLayout(views, 1);
    return page;
}

void ChartWindow::showRunParameters() {
    // Blocked so that setting the record's own values emits neither thresholdChosen nor
    // endDateChosen and so starts no further run.
    const QSignalBlocker thresholdBlocker(thresholdBox_);
    const QSignalBlocker dateBlocker(endDateBox_);
    // Steps of about a hundredth of the window's values.
    const std::vector<double>& maxima = counts_->maxima();
    // counts_ must already hold the new record, which showRecord gives it just before. With one
    // maximum or none, the span is 1.
    const double span = maxima.size() > 1 ? maxima.back() - maxima.front() : 1.0;
    // The step is span/20 rounded for display. A span of 200 gives 10: 200/500 is 0.4, the
    // exponent is -1, and the result is 10.0. A span of 1 gives 0.05, with a quantum of 0.001.
    thresholdBox_->setSingleStep(RoundedForPointer(span / 100 * 5, span));
    thresholdBox_->setValue(record_->threshold);
    // endDate counts days from the same 1899 origin; the cast drops any fraction of a day toward
    // zero.
    endDateBox_->setDate(QDate(1899, 12, 30).addDays(static_cast<int64_t>(record_->endDate)));
}

QWidget* ChartWindow::createSpectrumTab() {
    auto* page = new QWidget;
    auto* plot = new QCustomPlot(page);
    spectrum_ = new SpectrumPlot(plot, settings_);
    new PlotInteraction(plot, Qt::Horizontal,
                        [this](const QPointF& pos) { return spectrum_->tipText(pos); });

    levelBox_ = new QSpinBox(page);
    // Levels are numbered from 1 up to kLevelCount, the same number record_->Level takes.
    levelBox_->setRange(1, kLevelCount);
    levelBox_->setPrefix(QStringLiteral("Уровень "));
    byPeriod_ = new QRadioButton(QStringLiteral("по периоду, дни"), page);
    byBin_ = new QRadioButton(QStringLiteral("по номеру гармоники"), page);
    byPeriod_->setChecked(true);
    auto* axisChoice = new QButtonGroup(page);
    axisChoice->addButton(byPeriod_);
    axisChoice->addButton(byBin_);
    // A new level redraws the spectrum and refills the peaks table.
    connect(levelBox_, &QSpinBox::valueChanged, this, [this](int level) {
        spectrum_->setLevel(level);
        fillStrongestPeaks();
    });
    // Only byBin_ is connected: in the exclusive button group it toggles whenever byPeriod_ does.
    connect(byBin_, &QRadioButton::toggled, this,
            [this](bool byBin) { spectrum_->setByPeriod(!byBin); });

    // Three read-only columns, filled by fillStrongestPeaks: period, bin and amplitude; whole rows
    // are selected.
    peaks_ = new QTableWidget(0, 3, page);
    peaks_->setHorizontalHeaderLabels(
        {QStringLiteral("Период, дни"), QStringLiteral("Гармоника"), QStringLiteral("Амплитуда")});
    peaks_->verticalHeader()->hide();
    peaks_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    peaks_->setSelectionBehavior(QAbstractItemView::SelectRows);
    peaks_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    peaks_->horizontalHeader()->setStretchLastSection(true);
    peaks_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* controls = new QHBoxLayout;
    controls->addWidget(levelBox_);
    controls->addSpacing(16);
    controls->addWidget(new QLabel(QStringLiteral("Амплитуда"), page));
    controls->addWidget(byPeriod_);
    controls->addWidget(byBin_);
    controls->addStretch(1);
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Сильнейшие пики"), page));
    side->addWidget(peaks_, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(plot, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(controls);
    layout->addLayout(body, 1);
    return page;
}

QWidget* ChartWindow::createEventTab() {
    auto* page = new QWidget;
    // Page 0 is the event plot and page 1 the no-events message; showRecord picks the page by the
    // event count.
    eventPages_ = new QStackedWidget(page);
    auto* plot = new QCustomPlot(eventPages_);
    event_ = new EventPlot(plot, settings_);
    new PlotInteraction(plot, Qt::Horizontal,
                        [this](const QPointF& pos) { return event_->tipText(pos); });
    eventPages_->addWidget(plot);
    eventPages_->addWidget(
        OneLine(QStringLiteral("В этом расчёте нет событий выше порога."), eventPages_));

    eventBox_ = new QSpinBox(page);
    eventBox_->setPrefix(QStringLiteral("Событие "));
    // The range stays 1 to 1 until a record sets it.
    eventBox_->setRange(1, 1);
    // The box counts from 1 while the views take 0-based indices. Changing the box is what shows
    // an event and highlights it in the forecast.
    connect(eventBox_, &QSpinBox::valueChanged, this, [this](int number) {
        event_->showEvent(number - 1);
        forecast_->highlightEvent(number - 1);
    });
    auto* controls = new QHBoxLayout;
    controls->addWidget(eventBox_);
    controls->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(controls);
    layout->addWidget(eventPages_, 1);
    return page;
}

void ChartWindow::showRecord(std::shared_ptr<const RunRecord> record, bool latest) {
    // A record that is not the latest comes from an earlier successful run, so the stale note is
    // shown with it.
    staleNote_->setVisible(record && !latest);
    for (QPushButton* button : viewButtons_) button->setEnabled(record != nullptr);
    pages_->setCurrentIndex(record ? 1 : 0);
    // A null record only switches to the no-run page, and the views keep what they had. The same
    // record again changes nothing beyond the note and buttons.
    if (!record || record == record_) return;
    // A new threshold or end date of the same rows keeps the view and the
    // history fit, which depends on the rows alone.
    const bool sameRows = record_ && SameRows(*record_, *record) && fit_;
    // record_ is set before the views, because showRunParameters and fillStrongestPeaks read it.
    record_ = std::move(record);

    forecast_->setRecord(record_, sameRows);
    // The count plot is given the record before showRunParameters, which reads its maxima.
    counts_->setRecord(record_);
    showRunParameters();
    spectrum_->setRecord(record_);
    fillStrongestPeaks();
    const int events = static_cast<int>(record_->events.size());
    {
        // Blocked so that resetting to event 1 does not call showEvent before event_ has the new
        // record, which it gets below.
        const QSignalBlocker blocker(eventBox_);
        eventBox_->setRange(1, std::max(events, 1));
        // With no events the suffix reads 0 while the range stays 1 to 1 and the box is disabled.
        eventBox_->setSuffix(QStringLiteral(" из %1").arg(events));
        eventBox_->setValue(1);
    }
    eventBox_->setEnabled(events > 0);
    eventPages_->setCurrentIndex(events > 0 ? 0 : 1);
    event_->setRecord(record_);
    eventList_->setRecord(record_);
    // Reusing the fit needs both the same rows and a finished fit_. Otherwise fit_ is cleared, so
    // a later comparison cannot reuse a stale fit, and a new background fit starts.
    if (sameRows) {
        forecast_->setHistoryFit(*fit_);
        emit historyFitReady();
    } else {
        fit_.reset();
        startHistoryFit();
    }
}

void ChartWindow::chooseEvent(int event) {
    // No record, or an index outside the events, is ignored.
    if (!record_ || event < 0 || event >= static_cast<int>(record_->events.size())) return;
    // setValue emits nothing when the value is unchanged, so the highlight is made directly.
    // Otherwise the box's valueChanged updates both views.
    if (eventBox_->value() == event + 1) {
        forecast_->highlightEvent(event);
    } else {
        eventBox_->setValue(event + 1);
    }
}

void ChartWindow::centreOnEvent(int event) {
    // The event is chosen first, so the box and highlight follow; then the window switches to the
    // forecast tab and centres on it.
    chooseEvent(event);
    tabs_->setCurrentIndex(ForecastTab);
    forecast_->centreOnEvent(event);
}

QCustomPlot* ChartWindow::currentPlot() const {
    switch (tabs_->currentIndex()) {
        case SpectrumTab:
            return spectrum_->plot();
        case EventTab:
            return event_->plot();
        // Any other index, the event list tab included, gives the forecast plot.
        default:
            return forecast_->plot();
    }
}

bool ChartWindow::showsNoRun() const {
    // Page 0 is the no-run message.
    return pages_->currentIndex() == 0;
}

files::Result<files::Done> ChartWindow::saveImage(const QString& path) {
    QCustomPlot* plot = currentPlot();
    // Saves the current tab's plot at the size SavedPlotSize picks for that path; unlike
    // saveImageAs, it checks neither record_ nor pictureCheck_.
    return SavePlotImage(*plot, path, SavedPlotSize(*plot, path));
}

void ChartWindow::copyImage() {
    // pictureCheck_, when set, can refuse the picture; no record or a refusal does nothing.
    if (!record_ || (pictureCheck_ && !pictureCheck_())) return;
    if (record_) CopyPlotImage(*currentPlot());
}

void ChartWindow::resetView() {
    if (!record_) return;
    switch (tabs_->currentIndex()) {
        case SpectrumTab:
            spectrum_->resetRange();
            break;
        case EventTab:
            event_->resetRange();
            break;
        // The event list tab falls to the forecast view.
        default:
            forecast_->resetRange();
    }
}

void ChartWindow::saveImageAs() {
    if (!record_ || (pictureCheck_ && !pictureCheck_())) return;
    if (!record_) return;
    static const QString kNames[] = {QStringLiteral("прогноз"), QStringLiteral("спектр"),
                                     QStringLiteral("событие")};
    // The suggested file name follows the tab; the clamp maps the list tab, index 3, to the third
    // name.
    if (const auto saved = AskAndSavePlotImage(
            this, *currentPlot(),
            kNames[std::clamp(tabs_->currentIndex(), 0, 2)] + QStringLiteral(".png"));
        !saved) {
        // A failed save is reported through failed with the error's text.
        emit failed(QString::fromStdString(saved.error()));
    }
}

void ChartWindow::fillStrongestPeaks() {
    if (!record_) return;
    const RecordedLevel& level = record_->Level(levelBox_->value());
    // setRowCount trims or grows the table to the peaks returned, and every kept row is rewritten.
    const std::vector<int32_t> bins = StrongestPeaks(level, kStrongestPeakCount);
    peaks_->setRowCount(static_cast<int>(bins.size()));
    for (int row = 0; row < static_cast<int>(bins.size()); ++row) {
        const int32_t bin = bins[static_cast<std::size_t>(row)];
        const QString texts[] = {
            ValueText(PeriodOfBin(bin), settings_), QString::number(bin),
            ValueText(level.amplitude[static_cast<std::size_t>(bin)], settings_)};
        for (int col = 0; col < 3; ++col) {
            auto* item = new QTableWidgetItem(texts[col]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            peaks_->setItem(row, col, item);
        }
    }
    // Wide enough for its numbers, which are written whole.
    peaks_->resizeColumnsToContents();
    // The width is the header length plus the frame on both sides plus room for the vertical
    // scroll bar.
    peaks_->setFixedWidth(peaks_->horizontalHeader()->length() + 2 * peaks_->frameWidth() +
                          peaks_->verticalScrollBar()->sizeHint().width());
}

void ChartWindow::startHistoryFit() {
    // An earlier fit is cancelled and waited for first, so the watcher follows one task at a time.
    stopHistoryFit();
    // Each fit gets its own flag, so setting an old flag stops only the old task.
    fitCancel_ = std::make_shared<std::atomic<bool>>(false);
    // The task captures the record and flag by shared pointer rather than this, so it keeps both
    // alive, and its result names the record it fitted.
    fitWatcher_.setFuture(RunExtended([record = record_, cancel = fitCancel_] {
        return FitResult{record, ComputeHistoryFit(*record, *cancel)};
    }));
}

void ChartWindow::stopHistoryFit() {
    // Cancellation is only a request: the wait lasts until ComputeHistoryFit sees the flag and
    // returns.
    if (fitCancel_) fitCancel_->store(true);
    fitWatcher_.waitForFinished();
}

void ChartWindow::historyFitFinished() {
    // Guards against a finished signal that carries no result.
    if (!fitWatcher_.isFinished() || fitWatcher_.future().resultCount() == 0) return;
    const FitResult result = fitWatcher_.result();
    // A fit of an older record, or an empty fit, is dropped.
    if (result.record != record_ || !result.fit) return;
    fit_ = result.fit;
    forecast_->setHistoryFit(*result.fit);
    emit historyFitReady();
}

}  // namespace torv

// The window's meta-object is compiled here rather than in the library's one
// unit of all its meta-objects, which torv-cli links for the views it draws
// with: so torv-cli links no window.
#include "moc_chart_window.cpp"
