#pragma once

#include <QWidget>
#include <memory>

#include "calc/run/run_record.h"
#include "text/regional_settings.h"

class QCheckBox;
class QDateEdit;
class QTableWidget;

namespace torv {

/// The chart window's list of a run's events: date, total, level-1 value
/// and last level, sorted by any column with a click on its header, and
/// shown only after a chosen date when asked. A double click on a row
/// chooses its event. The main window's result table stays as it is.
class EventList : public QWidget {
    Q_OBJECT

public:
    explicit EventList(RegionalSettings settings, QWidget* parent = nullptr);

    void setRecord(std::shared_ptr<const RunRecord> record);
    QTableWidget* table() const { return table_; }
    QCheckBox* afterBox() const { return after_; }
    QDateEdit* afterDate() const { return afterDate_; }
    /// The event (its index in the record) on a row of the table as shown.
    int eventOfRow(int row) const;

signals:
    /// A row was double-clicked: its event's index in the record.
    void eventChosen(int event);

private:
    void filter();

    RegionalSettings settings_;
    std::shared_ptr<const RunRecord> record_;
    QTableWidget* table_;
    QCheckBox* after_;
    QDateEdit* afterDate_;
};

}  // namespace torv
