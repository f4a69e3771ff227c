#pragma once

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "calc/hindcast/hindcast.h"
#include "calc/text/regional_settings.h"
#include "form/run_form.h"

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

/// «Проверка на истории»: the forecast checked from past origins of the
/// window's history. Its parameters (origins, period, tolerance,
/// threshold), the pooled result in a sentence, the table of origins, each
/// origin's period as a timeline and the error diagram; the table exports
/// and the charts save and copy as the forecast's do. A new tolerance scores
/// the last check's runs again at once.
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

    QSpinBox* originsBox() const { return origins_; }
    QSpinBox* periodBox() const { return period_; }
    QSpinBox* toleranceBox() const { return tolerance_; }
    QLineEdit* thresholdEdit() const { return threshold_; }
    QTableWidget* originsTable() const { return table_; }

    /// The table of origins into a CSV or XLSX file; the message of what
    /// failed.
    std::optional<QString> exportTable(const QString& path) const;

signals:
    void finished();
    void failed(const QString& message);

private:
    void showResult(HindcastResult result, int32_t tolerance);
    void showOrigin(int origin);
    void drawDiagram();
    void cancel();
    QCustomPlot* currentPlot() const;
    void saveImageAs();
    void exportTableAs();

    RegionalSettings settings_;
    InputReader input_;
    std::optional<HindcastResult> result_;
    int32_t toleranceShown_ = 3;
    bool running_ = false;
    std::shared_ptr<std::atomic<bool>> cancel_;
    /// Origins done and all, as the worker tells them; a timer shows them.
    std::shared_ptr<std::atomic<int>> done_;
    std::shared_ptr<std::atomic<int>> total_;
    QTimer* progressTimer_;
    QSpinBox* origins_;
    QSpinBox* period_;
    QSpinBox* tolerance_;
    QLineEdit* threshold_;
    QPushButton* startButton_;
    QPushButton* cancelButton_;
    QProgressBar* progress_;
    QLabel* summary_;
    QLabel* note_;
    QTabWidget* tabs_;
    QTableWidget* table_;
    QCustomPlot* timeline_;
    QCustomPlot* diagram_;
    QCPTextElement* timelineTitle_;
    QCPTextElement* diagramTitle_;
};

}  // namespace torv
