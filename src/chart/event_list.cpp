/*
 * Shows a run's events in a sortable four-column table and can hide those on or before a chosen
 * date. setRecord rebuilds every row from the record and then calls filter, which hides rows; the
 * date item of each row carries the event's index in the record under kEventRole, so eventOfRow
 * still finds the event after the user re-sorts. The check box and the date box both call filter,
 * and a double click turns the row back into a record index for eventChosen.
 */
#include "chart/event_list.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "calc/base/run_limits.h"
#include "chart/chart_text.h"

namespace torv {

namespace {

/// Sorted by the number it shows, not by its text.
class NumberItem : public QTableWidgetItem {
public:
    NumberItem(const QString& text, double value) : QTableWidgetItem(text) {
        setData(Qt::UserRole, value);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    // Both items hold their number under Qt::UserRole, so the date column sorts by day and the
    // value columns by value rather than by the formatted text.
    bool operator<(const QTableWidgetItem& other) const override {
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

// Kept only on the date item of each row, so eventOfRow always reads column 0.
constexpr int kEventRole = Qt::UserRole + 1;

// Turns the record's day number into a calendar date by offsetting it with kDayEpoch from the
// fixed base date; the sum is widened to 64 bits before addDays.
QDate DateOfDay(int32_t day) {
    return QDate(1899, 12, 30).addDays(int64_t{day} + static_cast<int64_t>(kDayEpoch));
}

}  // namespace

EventList::EventList(RegionalSettings settings, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)) {
    table_ = new QTableWidget(0, 4, this);
    table_->setObjectName(QStringLiteral("eventList"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Итог"),
                                       QStringLiteral("Уровень 1"),
                                       QStringLiteral("Последний уровень")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Earliest first, as the result table lists them; a click on a header
    // sorts otherwise, and the choice stays from run to run.
    table_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setToolTip(QStringLiteral(
        "Щелчок по заголовку сортирует по столбцу; двойной щелчок показывает событие на графике"));

    after_ = new QCheckBox(QStringLiteral("Только после"), this);
    afterDate_ = new QDateEdit(this);
    afterDate_->setCalendarPopup(true);
    afterDate_->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    afterDate_->setDisplayFormat(QString::fromStdString(settings_.shortDateFormat));
    afterDate_->setEnabled(false);
    connect(after_, &QCheckBox::toggled, this, [this](bool on) {
        afterDate_->setEnabled(on);
        filter();
    });
    connect(afterDate_, &QDateEdit::dateChanged, this, &EventList::filter);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (const int event = eventOfRow(row); event >= 0) emit eventChosen(event);
    });

    auto* controls = new QHBoxLayout;
    controls->addWidget(after_);
    controls->addWidget(afterDate_);
    controls->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(table_, 1);
}

void EventList::setRecord(std::shared_ptr<const RunRecord> record) {
    record_ = std::move(record);
    // With sorting on, each setItem can move its row at once, and the later cells of that row
    // would land on another row; sorting is switched back on after the fill, which re-sorts by the
    // header's current indicator.
    table_->setSortingEnabled(false);
    table_->clearContents();
    const auto count = static_cast<int>(record_ ? record_->events.size() : 0);
    table_->setRowCount(count);
    for (int e = 0; e < count; ++e) {
        const RecordedEvent& event = record_->events[static_cast<std::size_t>(e)];
        // The date column keeps the day as its sort number, but its text is left-aligned, unlike
        // the numeric columns.
        auto* date = new NumberItem(DayText(event.day, settings_), event.day);
        date->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        date->setData(kEventRole, e);
        table_->setItem(e, 0, date);
        table_->setItem(e, 1, new NumberItem(ValueText(event.total, settings_), event.total));
        table_->setItem(e, 2, new NumberItem(ValueText(event.Level(1), settings_), event.Level(1)));
        table_->setItem(e, 3,
                        new NumberItem(ValueText(event.Level(kLevelCount), settings_),
                                       event.Level(kLevelCount)));
    }
    table_->setSortingEnabled(true);
    // While the filter is off, the date box follows the record's first event; the signal is
    // blocked so filter does not run here as well as at the end.
    if (count > 0 && !after_->isChecked()) {
        const QSignalBlocker blocker(afterDate_);
        afterDate_->setDate(DateOfDay(record_->events.front().day));
    }
    filter();
}

int EventList::eventOfRow(int row) const {
    const QTableWidgetItem* item = table_->item(row, 0);
    return item ? item->data(kEventRole).toInt() : -1;
}

void EventList::filter() {
    const QDate after = afterDate_->date();
    for (int row = 0; row < table_->rowCount(); ++row) {
        const int event = eventOfRow(row);
        const bool hidden =
            after_->isChecked() && event >= 0 && record_ &&
            DateOfDay(record_->events[static_cast<std::size_t>(event)].day) <= after;
        table_->setRowHidden(row, hidden);
    }
}

}  // namespace torv
