/*
 * Builds the window that checks the forecast against its own history and runs each check off the
 * GUI thread. start reads the history through the InputReader and hands it with the spin-box
 * values to a BackgroundTask. The worker writes into a shared Outcome that checkEnded moves into
 * showResult. showResult fills the labels, both tables and the error diagram, and keeps the result
 * in result_. Changing the tolerance rescoring, choosing a threshold and showing an origin all
 * work on that stored result. While running_ is set, a new start, a rescore, a threshold choice
 * and takeFields are all refused.
 */
#include "ui/hindcast/hindcast_window.h"

#include <qcustomplot.h>

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "calc/base/errors.h"
#include "calc/base/run_limits.h"
#include "chart/chart_style.h"
#include "chart/hindcast_diagram.h"
#include "chart/hindcast_timeline.h"
#include "chart/plot_image.h"
#include "files/text_table_export.h"
#include "form/error_text.h"
#include "form/hindcast_text.h"
#include "qt/background_task.h"
#include "qt/local_path.h"
#include "qt/note_bar.h"
#include "text/text_conversions.h"

namespace torv {
namespace {

// UTF-8 conversion used for every std::string the window shows.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

/// The text a check could not read, as the user finds it.
QString PlaceName(const TextPlace& place) {
    // Maps where input_ stopped reading to the phrase put into the "not started" message. None,
    // and any kind not listed here, fall back to the generic main-window text.
    switch (place.kind) {
        case TextPlace::EndDate:
            return QStringLiteral("дата окончания прогноза в главном окне");
        case TextPlace::Threshold:
            return QStringLiteral("порог");
        case TextPlace::Count:
            return QStringLiteral("количество вводных данных в главном окне");
        case TextPlace::InputCell:
            // Column 0 is the date and any other column is the value; place.row is printed as the
            // reader gave it.
            return QStringLiteral("%1 в строке %2 вводных данных")
                .arg(place.col == 0 ? QStringLiteral("дата") : QStringLiteral("значение"))
                .arg(place.row);
        case TextPlace::None:
            break;
    }
    return QStringLiteral("текст главного окна");
}

// The range is set before the value because QSpinBox clamps a value to its current range, which is
// 0–99 by default.
QSpinBox* Spin(QWidget* parent, int low, int high, int value, const char* name) {
    auto* box = new QSpinBox(parent);
    box->setRange(low, high);
    box->setValue(value);
    box->setObjectName(name);
    return box;
}

}  // namespace

// Widgets are added top to bottom: parameters, change note, progress bar, summary, verdict,
// shortfall note, baselines table, threshold choice row, tabs, then the export and image buttons.
HindcastWindow::HindcastWindow(RegionalSettings settings, InputReader input, QWidget* parent)
    : QWidget(parent, Qt::Window), settings_(std::move(settings)), input_(std::move(input)) {
    setWindowTitle(QStringLiteral("Проверка на истории"));
    auto* layout = new QVBoxLayout(this);

    auto* parameters = new QHBoxLayout;
    // The buddy lets the label's & mnemonic move focus to its box.
    const auto labelled = [&](const QString& text, QWidget* box) {
        auto* label = new QLabel(text, this);
        label->setBuddy(box);
        parameters->addWidget(label);
        parameters->addWidget(box);
        parameters->addSpacing(10);
    };
    origins_ = Spin(this, 1, 100, 10, "origins");
    labelled(QStringLiteral("&Точек проверки:"), origins_);
    // The lower bound of 2 matches takeFields, which ignores shorter default periods.
    period_ = Spin(this, 2, kWindowCapacity - 1, 30, "period");
    period_->setSuffix(QStringLiteral(" дн."));
    labelled(QStringLiteral("&Период:"), period_);
    tolerance_ = Spin(this, 0, 365, 3, "tolerance");
    tolerance_->setPrefix(QStringLiteral("± "));
    tolerance_->setSuffix(QStringLiteral(" дн."));
    labelled(QStringLiteral("&Допуск:"), tolerance_);
    threshold_ = new QLineEdit(this);
    threshold_->setObjectName("threshold");
    threshold_->setMaximumWidth(120);
    labelled(QStringLiteral("П&орог:"), threshold_);
    startButton_ = new QPushButton(QStringLiteral("&Проверить"), this);
    startButton_->setDefault(true);
    parameters->addWidget(startButton_);
    cancelButton_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton_->setEnabled(false);
    parameters->addWidget(cancelButton_);
    parameters->addStretch();
    layout->addLayout(parameters);
    connect(startButton_, &QPushButton::clicked, this, &HindcastWindow::start);
    // Another tolerance scores the same runs again, at once.
    connect(tolerance_, &QSpinBox::valueChanged, this, [this](int tolerance) {
        // Ignored while a check runs or before any result exists. The old result is moved out and
        // rescored on the GUI thread, then stored again by showResult. showResult also drops any
        // threshold choice made under the old tolerance.
        if (running_ || !result_) return;
        HindcastResult rescored = std::move(*result_);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ScoreHindcast(rescored, tolerance);
        QGuiApplication::restoreOverrideCursor();
        // Read before showResult refills the table; -1 when no row is current. Restoring the row
        // fires currentCellChanged, which redraws that origin's timeline.
        const int origin = table_->currentRow();
        showResult(std::move(rescored), tolerance);
        if (origin >= 0) table_->setCurrentCell(origin, 0);
    });
    connect(cancelButton_, &QPushButton::clicked, this, &HindcastWindow::cancel);

    // The bar's text comes from setInputsChanged; clicking its button starts a new check.
    changedNote_ = new NoteBar(QStringLiteral("Проверить заново"), this);
    changedNote_->setObjectName(QStringLiteral("changedNote"));
    changedNote_->button()->setObjectName(QStringLiteral("recheckButton"));
    connect(changedNote_, &NoteBar::clicked, this, &HindcastWindow::start);
    layout->addWidget(changedNote_);

    progress_ = new QProgressBar(this);
    progress_->setVisible(false);
    layout->addWidget(progress_);
    task_ = new BackgroundTask(this);
    connect(task_, &BackgroundTask::finished, this, &HindcastWindow::checkEnded);
    // The worker reports totals and counts; the range is set first so the value is not clamped to
    // the old range.
    connect(task_, &BackgroundTask::progressed, this, [this](int done, int total) {
        progress_->setRange(0, total);
        progress_->setValue(done);
    });
    summary_ = new QLabel(
        QStringLiteral("Каждая точка проверки — прошлая дата: прогноз строится по строкам до "
                       "нее и сравнивается с событиями, которые пришли после. Нажмите "
                       "«Проверить»."),
        this);
    summary_->setObjectName("summary");
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bigger = summary_->font();
    // The summary and verdict are drawn 15% larger than the default font, and the verdict is also
    // bold.
    bigger.setPointSizeF(bigger.pointSizeF() * 1.15);
    summary_->setFont(bigger);
    layout->addWidget(summary_);
    verdict_ = new QLabel(this);
    verdict_->setObjectName("verdict");
    verdict_->setWordWrap(true);
    verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = bigger;
    bold.setBold(true);
    verdict_->setFont(bold);
    verdict_->setVisible(false);
    layout->addWidget(verdict_);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->setVisible(false);
    layout->addWidget(note_);

    // torv's row beside the baselines', scored on the same origins.
    baselines_ = new QTableWidget(this);
    baselines_->setObjectName("baselinesTable");
    baselines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    baselines_->setSelectionBehavior(QAbstractItemView::SelectRows);
    baselines_->verticalHeader()->setVisible(false);
    baselines_->setAccessibleName(QStringLiteral("Прогноз и простые прогнозы"));
    baselines_->setVisible(false);
    layout->addWidget(baselines_);

    auto* choose = new QHBoxLayout;
    chooseButton_ = new QPushButton(QStringLiteral("Подобрать по&рог"), this);
    chooseButton_->setToolTip(
        QStringLiteral("Подобрать порог по первой половине точек проверки и оценить его на "
                       "второй"));
    chooseButton_->setEnabled(false);
    applyButton_ = new QPushButton(QStringLiteral("Приме&нить"), this);
    applyButton_->setToolTip(
        QStringLiteral("Записать подобранный порог в поле порога главного окна"));
    applyButton_->setEnabled(false);
    choiceLabel_ = new QLabel(this);
    choiceLabel_->setObjectName("choice");
    choiceLabel_->setWordWrap(true);
    choiceLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    choose->addWidget(chooseButton_);
    choose->addWidget(applyButton_);
    choose->addWidget(choiceLabel_, 1);
    layout->addLayout(choose);
    connect(chooseButton_, &QPushButton::clicked, this, &HindcastWindow::chooseThreshold);
    // Does nothing without a choice. The threshold is formatted with the regional settings and
    // written into this window's own field before the main window is told.
    connect(applyButton_, &QPushButton::clicked, this, [this] {
        if (!choice_) return;
        const QString text = Q(ShortestNumberText(choice_->threshold, settings_));
        threshold_->setText(text);
        emit thresholdApplied(text);
    });

    tabs_ = new QTabWidget(this);
    table_ = new QTableWidget(this);
    table_->setObjectName("originsTable");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->setVisible(false);
    tabs_->addTab(table_, QStringLiteral("Точки проверки"));
    timeline_ = new QCustomPlot(this);
    tabs_->addTab(timeline_, QStringLiteral("Период точки"));
    diagram_ = new QCustomPlot(this);
    tabs_->addTab(diagram_, QStringLiteral("Диаграмма ошибок"));
    layout->addWidget(tabs_, 1);
    // The lambda takes only the first argument, the new current row.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) { showOrigin(row); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        showOrigin(row);
        tabs_->setCurrentWidget(timeline_);
    });

    auto* buttons = new QHBoxLayout;
    auto* exportButton = new QPushButton(QStringLiteral("&Экспорт таблицы…"), this);
    auto* saveButton = new QPushButton(QStringLiteral("&Сохранить изображение…"), this);
    auto* copyButton = new QPushButton(QStringLiteral("&Копировать изображение"), this);
    buttons->addWidget(exportButton);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(copyButton);
    layout->addLayout(buttons);
    connect(exportButton, &QPushButton::clicked, this, &HindcastWindow::exportTableAs);
    connect(saveButton, &QPushButton::clicked, this, &HindcastWindow::saveImageAs);
    connect(copyButton, &QPushButton::clicked, this, [this] {
        if (QCustomPlot* plot = currentPlot()) CopyPlotImage(*plot);
    });
    // Ctrl+S saves the current chart and Ctrl+E exports the origins table, the same as the
    // buttons.
    new QShortcut(QKeySequence::Save, this, this, &HindcastWindow::saveImageAs);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this, this, &HindcastWindow::exportTableAs);

    // The title elements are kept so each later redraw can set its title text.
    timelineTitle_ = PreparePlot(timeline_);
    diagramTitle_ = PreparePlot(diagram_);
    resize(1040, 880);
}

void HindcastWindow::setInputsChanged(const QString& note) {
    changedNote_->setText(note);
}

// The task, a child, tells a check under way to stop as it goes.
HindcastWindow::~HindcastWindow() = default;

void HindcastWindow::takeFields(const QString& threshold, std::optional<int32_t> periodDays) {
    // Refused during a check so the parameters it was started with stay on screen. The threshold
    // is always replaced; a missing period, or one below 2, keeps the current value.
    if (running_) return;
    threshold_->setText(threshold);
    if (periodDays && *periodDays >= 2) period_->setValue(*periodDays);
}

/// What a check on a worker thread gives the window.
struct HindcastWindow::Outcome {
    std::optional<HindcastResult> result;
    std::string failure;
    bool cancelled = false;
};

void HindcastWindow::start() {
    // Not while the main window waits for a run or an open: the check reads
    // the texts that work is writing.
    if (running_ || WaitingOffThread()) return;
    // input_ may throw the Error of a text it cannot convert, and fills place with where that text
    // is.
    RunInput input;
    TextPlace place;
    try {
        input = input_(threshold_->text().toStdString(), &place);
    } catch (const Error& e) {
        // On an unreadable input only the summary changes and failed is emitted. running_ stays
        // false and the shown result stays.
        summary_->setText(
            QStringLiteral("Проверка не запущена: не читается %1.\n").arg(PlaceName(place)) +
            Q(ErrorBoxText(e)));
        emit failed(Q(ErrorBoxText(e)));
        return;
    }
    HindcastOptions options;
    options.origins = origins_->value();
    options.periodDays = period_->value();
    options.toleranceDays = tolerance_->value();
    // The worker holds only what it shares with the window, so that a
    // window closed meanwhile loses nothing it needs.
    const auto outcome = std::make_shared<Outcome>();
    // input, options and the shared outcome are captured by value, so the worker uses no member of
    // the window.
    const bool started = task_->start([input, options, outcome](BackgroundTask::Shared& shared) {
        HindcastControl control;
        control.cancel = &shared.cancel;
        // Writes the total before the count done.
        control.progress = [&shared](int d, int t) {
            shared.total = t;
            shared.done = d;
        };
        // Every exception is turned into an Outcome, so nothing escapes the worker. A cancellation
        // sets cancelled, an Error keeps its text, and running out of memory or any other failure
        // gets a fixed message.
        try {
            *outcome = {RunHindcast(input, options, {}, 0, control), {}, false};
        } catch (const RunCancelled&) {
            *outcome = {std::nullopt, {}, true};
        } catch (const Error& e) {
            *outcome = {std::nullopt, ErrorText(e), false};
        } catch (const std::bad_alloc&) {
            *outcome = {std::nullopt, "Для проверки на истории не хватает памяти", false};
        } catch (...) {
            *outcome = {std::nullopt, "Проверка на истории не удалась из-за внутренней ошибки",
                        false};
        }
    });
    // When the task does not start, the window's state is left as it was and the outcome is
    // dropped.
    if (!started) return;
    outcome_ = outcome;
    // Kept apart from the spin box, which may change while the check runs; the finished result is
    // shown with the tolerance it was scored with.
    toleranceAsked_ = options.toleranceDays;
    running_ = true;
    startButton_->setEnabled(false);
    cancelButton_->setEnabled(true);
    // A 0–0 range shows a busy bar until the first progress report arrives.
    progress_->setRange(0, 0);
    progress_->setVisible(true);
    summary_->setText(QStringLiteral("Идет проверка…"));
}

void HindcastWindow::checkEnded() {
    // Takes the outcome and releases the window's share of it before updating the widgets.
    Outcome outcome = std::move(*outcome_);
    outcome_.reset();
    running_ = false;
    startButton_->setEnabled(true);
    cancelButton_->setEnabled(false);
    progress_->setVisible(false);
    const bool completed = outcome.result.has_value();
    // A cancelled check emits no failed, an error emits the text it put in the summary, and
    // finished is emitted in every case.
    if (completed) {
        showResult(std::move(*outcome.result), toleranceAsked_);
    } else {
        summary_->setText(outcome.cancelled ? QStringLiteral("Проверка отменена.")
                                            : Q(ErrorBoxText(outcome.failure)));
        if (!outcome.cancelled) emit failed(summary_->text());
    }
    emit finished(completed);
}

void HindcastWindow::cancel() {
    task_->cancel();
}

QString HindcastWindow::summary() const {
    return summary_->text();
}

QString HindcastWindow::verdict() const {
    return verdict_->text();
}

QString HindcastWindow::choiceText() const {
    return choiceLabel_->text();
}

// clear removes the items and the header labels. Every row must hold at least as many cells as
// there are headers, because the cells are indexed without a check. Columns after the first are
// right-aligned.
void HindcastWindow::FillTable(QTableWidget* widget, const HindcastTable& table) {
    widget->clear();
    widget->setColumnCount(static_cast<int>(table.headers.size()));
    widget->setRowCount(static_cast<int>(table.rows.size()));
    QStringList headers;
    for (const std::string& h : table.headers) headers << Q(h);
    widget->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < widget->rowCount(); ++r) {
        for (int c = 0; c < widget->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(
                Q(table.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
            if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            widget->setItem(r, c, item);
        }
    }
    widget->resizeColumnsToContents();
}

void HindcastWindow::chooseThreshold() {
    // Uses toleranceShown_, the tolerance the stored result was scored with, not the spin box's
    // current value. An empty choice shows the explanation and keeps «Применить» disabled.
    if (running_ || !result_) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    choice_ = ChooseThreshold(*result_, toleranceShown_);
    QGuiApplication::restoreOverrideCursor();
    choiceLabel_->setText(
        choice_ ? Q(ThresholdChoiceText(*choice_, settings_)) + "."
                : QStringLiteral("Порог не подобрать: нужны хотя бы две точки проверки и "
                                 "прогноз хотя бы с одним максимумом."));
    applyButton_->setEnabled(choice_.has_value());
}

void HindcastWindow::showResult(HindcastResult result, int32_t tolerance) {
    // A new result invalidates any earlier threshold choice, so the choice is reset below.
    result_ = std::move(result);
    toleranceShown_ = tolerance;
    summary_->setText(Q(HindcastSummary(*result_, tolerance, settings_)) + ".");
    verdict_->setText(Q(HindcastVerdict(*result_, settings_)) + ".");
    verdict_->setVisible(true);
    // The text is set even when empty; only the visibility depends on the shortfall.
    const std::string shortfall = HindcastShortfall(result_->plan);
    note_->setText(Q(shortfall) + ".");
    note_->setVisible(!shortfall.empty());
    FillTable(table_, HindcastOriginsTable(*result_, settings_));
    FillTable(baselines_, HindcastBaselinesTable(*result_, settings_));
    // Tall enough for its rows, no more.
    baselines_->setVisible(true);
    int height = baselines_->horizontalHeader()->height() + 2 * baselines_->frameWidth();
    for (int r = 0; r < baselines_->rowCount(); ++r) height += baselines_->rowHeight(r);
    baselines_->setFixedHeight(height);
    choice_.reset();
    choiceLabel_->clear();
    applyButton_->setEnabled(false);
    // Choosing needs at least two origins, as the message in chooseThreshold says.
    chooseButton_->setEnabled(result_->origins.size() >= 2);
    DrawErrorDiagram(diagram_, diagramTitle_, *result_, settings_);
    // Draws the first origin's timeline even when no row of the refilled table is current.
    showOrigin(0);
}

void HindcastWindow::showOrigin(int origin) {
    // Before the first check the timeline has nothing to show, and is empty.
    if (!result_) return;
    DrawOriginTimeline(timeline_, timelineTitle_, *result_, origin, toleranceShown_, settings_);
}

// Null while the origins table tab is current.
QCustomPlot* HindcastWindow::currentPlot() const {
    return qobject_cast<QCustomPlot*>(tabs_->currentWidget());
}

void HindcastWindow::saveImageAs() {
    QCustomPlot* plot = currentPlot();
    // When the table tab is current, the error diagram is the one saved.
    if (!plot) plot = diagram_;
    if (const auto saved = AskAndSavePlotImage(this, *plot, QStringLiteral("Проверка.png"));
        !saved) {
        emit failed(Q(saved.error()));
    }
}

files::Result<files::Done> HindcastWindow::exportTable(const QString& path) const {
    if (!result_) return files::Failure{"Проверки пока не было: сначала нажмите «Проверить»"};
    // Rebuilds the same origins table that is shown, from result_ and the regional settings.
    const HindcastTable table = HindcastOriginsTable(*result_, settings_);
    const auto written = files::ExportTextTable(table.headers, table.rows, "Проверка на истории",
                                                settings_, LocalPath(path));
    if (!written) return files::Failure{"Таблица не экспортирована.\n" + written.error()};
    return files::Done{};
}

void HindcastWindow::exportTableAs() {
    QString filter;
    const QString xlsx = QStringLiteral("Книга Excel (*.xlsx)");
    const QString csv = QStringLiteral("Текст CSV (*.csv)");
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Экспорт таблицы"),
                                                QStringLiteral("Проверка на истории.xlsx"),
                                                xlsx + ";;" + csv, &filter);
    if (path.isEmpty()) return;
    // When the typed name has no suffix, one is taken from the chosen filter: "report" with the
    // CSV filter becomes "report.csv", and with any other filter it gets ".xlsx".
    if (QFileInfo(path).suffix().isEmpty()) path += filter == csv ? ".csv" : ".xlsx";
    if (const auto exported = exportTable(path); !exported) emit failed(Q(exported.error()));
}

}  // namespace torv
