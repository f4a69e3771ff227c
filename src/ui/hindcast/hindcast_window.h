#pragma once

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "calc/hindcast/hindcast.h"
#include "files/file_result.h"
#include "form/hindcast_text.h"
#include "form/run_form.h"
#include "text/regional_settings.h"

class QCPTextElement;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace torv {

class BackgroundTask;

class NoteBar;

/// «Проверка на истории»: the forecast checked from past origins of the
/// window's history. Its parameters (origins, period, tolerance,
/// threshold), the pooled result in a sentence, the verdict, torv's row
/// beside the baselines', the table of origins, each origin's scored days as
/// a timeline and the error diagram; the table exports and the charts save
/// and copy as the forecast's do. A new tolerance scores the last check's
/// runs again at once. «Подобрать порог» chooses the threshold on the
/// earlier origins and scores it on the later; «Применить» hands it to the
/// main window (`thresholdApplied`).
class HindcastWindow : public QWidget {
    Q_OBJECT

public:
    /// `input` gives the history as the main window would run it now with
    /// the threshold text given; it throws the Error of a text that does
    /// not convert.
    using InputReader = std::function<RunInput(const std::string& threshold, TextPlace* place)>;
    HindcastWindow(RegionalSettings settings, InputReader input, QWidget* parent = nullptr);
    ~HindcastWindow() override;

    /// The threshold and the default period from the main window's fields.
    void takeFields(const QString& threshold, std::optional<int32_t> periodDays);

    /// Starts a check with the parameters shown; the result shows when it
    /// ends (`finished`).
    void start();
    bool running() const { return running_; }
    const std::optional<HindcastResult>& result() const { return result_; }
    QString summary() const;
    QString verdict() const;
    const std::optional<ThresholdChoice>& choice() const { return choice_; }

    QSpinBox* periodBox() const { return period_; }
    QSpinBox* toleranceBox() const { return tolerance_; }
    QLineEdit* thresholdEdit() const { return threshold_; }
    QTableWidget* originsTable() const { return table_; }
    QTableWidget* baselinesTable() const { return baselines_; }
    QPushButton* chooseButton() const { return chooseButton_; }
    QPushButton* applyButton() const { return applyButton_; }
    QString choiceText() const;

    /// The line shown above the results while the main window's inputs
    /// changed since the check shown (empty: none), with «Проверить заново».
    void setInputsChanged(const QString& note);
    NoteBar* changedNote() const { return changedNote_; }

    /// «Подобрать порог»: the threshold chosen on the last check's runs.
    void chooseThreshold();

    /// The table of origins into a CSV or XLSX file; the message of what
    /// failed.
    files::Result<files::Done> exportTable(const QString& path) const;

signals:
    /// A check ended: with a new result when `completed`; cancelled or
    /// failed, the result shown before stays.
    void finished(bool completed);
    void failed(const QString& message);
    /// «Применить»: the chosen threshold as the main window's field takes it.
    void thresholdApplied(const QString& threshold);

private:
    void showResult(HindcastResult result, int32_t tolerance);
    void showOrigin(int origin);
    static void FillTable(QTableWidget* widget, const HindcastTable& table);
    void cancel();
    /// Shows what the check that ended gave.
    void checkEnded();
    QCustomPlot* currentPlot() const;
    void saveImageAs();
    void exportTableAs();

    RegionalSettings settings_;
    InputReader input_;
    NoteBar* changedNote_ = nullptr;
    std::optional<HindcastResult> result_;
    std::optional<ThresholdChoice> choice_;
    /// The tolerance the result shown was scored with.
    int32_t toleranceShown_ = 3;
    bool running_ = false;
    /// The check under way and what it ends with.
    struct Outcome;
    BackgroundTask* task_;
    std::shared_ptr<Outcome> outcome_;
    /// The tolerance the check under way scores with.
    int32_t toleranceAsked_ = 3;
    QSpinBox* origins_;
    QSpinBox* period_;
    QSpinBox* tolerance_;
    QLineEdit* threshold_;
    QPushButton* startButton_;
    QPushButton* cancelButton_;
    QProgressBar* progress_;
    QLabel* summary_;
    QLabel* note_;
    QLabel* verdict_;
    QTableWidget* baselines_;
    QPushButton* chooseButton_;
    QPushButton* applyButton_;
    QLabel* choiceLabel_;
    QTabWidget* tabs_;
    QTableWidget* table_;
    QCustomPlot* timeline_;
    QCustomPlot* diagram_;
    QCPTextElement* timelineTitle_;
    QCPTextElement* diagramTitle_;
};

}  // namespace torv
