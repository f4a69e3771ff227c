#pragma once

#include <QFutureWatcher>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "calc/run/run_record.h"
#include "chart/history_fit.h"
#include "files/file_result.h"
#include "text/regional_settings.h"

class QCustomPlot;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace torv {

class NoteBar;

class EventList;
class EventPlot;
class ForecastPlot;
class SpectrumPlot;
class ThresholdBox;
class ThresholdCountPlot;

/// The forecast chart: a top-level window of its own beside the main window,
/// with the Forecast, Spectrum and Event views of the run it is given.
class ChartWindow : public QWidget {
    Q_OBJECT

public:
    enum Tab { ForecastTab = 0, SpectrumTab = 1, EventTab = 2, EventListTab = 3 };

    /// Dates and numbers are shown in `settings`, as the main window shows them.
    explicit ChartWindow(RegionalSettings settings);
    ~ChartWindow() override;

    /// Shows a run's record; `latest` false adds the note that it is not the
    /// run of the latest input. A null record: no run has ended well yet.
    void showRecord(std::shared_ptr<const RunRecord> record, bool latest);
    const std::shared_ptr<const RunRecord>& record() const { return record_; }
    /// Selects an event (its index in the record) in the Event view and
    /// marks it in the Forecast view.
    void chooseEvent(int event);
    /// Selects an event and shows it in the middle of the Forecast view.
    void centreOnEvent(int event);

    /// The current view, at its size on screen, as PNG, SVG or PDF by the
    /// extension; the message of what failed.
    files::Result<files::Done> saveImage(const QString& path);
    void copyImage();
    /// Shows the current view whole.
    void resetView();

    ForecastPlot* forecast() const { return forecast_; }
    SpectrumPlot* spectrum() const { return spectrum_; }
    EventPlot* eventView() const { return event_; }
    QCustomPlot* currentPlot() const;
    QTabWidget* tabs() const { return tabs_; }
    /// The note that the run shown is not the latest; hidden when it is.
    QLabel* staleNote() const { return staleNote_; }
    /// The line shown above the views while the window's inputs changed
    /// since the run shown (empty: none), with «Пересчитать».
    void setInputsChanged(const QString& note);
    /// Asked before a picture of a view is saved or copied: false keeps it
    /// back (the inputs changed since the run, say, and the user cancelled).
    /// A run it starts may show a new record before the picture is made.
    void setPictureCheck(std::function<bool()> check) { pictureCheck_ = std::move(check); }
    NoteBar* changedNote() const { return changedNote_; }
    /// True while the one-line "no run yet" stands in for the views.
    bool showsNoRun() const;
    QSpinBox* levelBox() const { return levelBox_; }
    QRadioButton* byPeriodButton() const { return byPeriod_; }
    QRadioButton* byBinButton() const { return byBin_; }
    QTableWidget* strongestPeaks() const { return peaks_; }
    QSpinBox* eventBox() const { return eventBox_; }
    ThresholdBox* thresholdBox() const { return thresholdBox_; }
    QDateEdit* endDateBox() const { return endDateBox_; }
    ThresholdCountPlot* thresholdCounts() const { return counts_; }
    EventList* eventList() const { return eventList_; }

signals:
    /// The history fit of the record shown has been drawn.
    void historyFitReady();
    /// Something the user asked for failed (saving a picture): the message
    /// to report.
    void failed(const QString& message);
    /// The user chose a threshold (the spin box, the threshold line, the
    /// count view) or an end date (a date-time value, days since 30 December
    /// 1899) for the run shown: a new run should follow.
    void thresholdChosen(double threshold);
    /// «Отчёт…» (Ctrl+P): the report of the run should be printed.
    void reportRequested();
    /// «Пересчитать» on the line of changed inputs: a run of the inputs as
    /// they stand should follow.
    void rerunRequested();
    void endDateChosen(double endDate);

private:
    RegionalSettings settings_;
    std::function<bool()> pictureCheck_;
    struct FitResult {
        std::shared_ptr<const RunRecord> record;
        std::optional<HistoryFit> fit;
    };

    QWidget* createForecastTab();
    QWidget* createSpectrumTab();
    QWidget* createEventTab();
    void startHistoryFit();
    void stopHistoryFit();
    void historyFitFinished();
    void fillStrongestPeaks();
    void saveImageAs();

    std::shared_ptr<const RunRecord> record_;
    QLabel* staleNote_;
    NoteBar* changedNote_;
    QStackedWidget* pages_;
    QTabWidget* tabs_;
    ForecastPlot* forecast_ = nullptr;
    SpectrumPlot* spectrum_ = nullptr;
    EventPlot* event_ = nullptr;
    QSpinBox* levelBox_ = nullptr;
    QRadioButton* byPeriod_ = nullptr;
    QRadioButton* byBin_ = nullptr;
    QTableWidget* peaks_ = nullptr;
    QSpinBox* eventBox_ = nullptr;
    QStackedWidget* eventPages_ = nullptr;
    ThresholdBox* thresholdBox_ = nullptr;
    QDateEdit* endDateBox_ = nullptr;
    ThresholdCountPlot* counts_ = nullptr;
    EventList* eventList_ = nullptr;
    /// The history fit of the record shown, once computed.
    std::optional<HistoryFit> fit_;
    /// Shows the record's threshold and end date in the boxes above the
    /// Forecast view.
    void showRunParameters();
    QList<QPushButton*> viewButtons_;

    QFutureWatcher<FitResult> fitWatcher_;
    std::shared_ptr<std::atomic<bool>> fitCancel_;
};

}  // namespace torv
