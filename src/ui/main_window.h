#pragma once

#include <QWidget>
#include <memory>

#include "calc/cell_table.h"
#include "calc/regional_settings.h"
#include "calc/run_context.h"
#include "calc/work_store.h"

class QLineEdit;
class QPushButton;

namespace torv {

class PhaseWorkers;
class StringGrid;

/// The main window: entry fields, the input, encoded-date and result tables,
/// the run button and the count-confirm button, laid out at their fixed
/// positions (in 96-dpi pixels, scaled by the screen's logical dpi / 96).
class TForm2 : public QWidget {
    Q_OBJECT

public:
    /// `store` lives as long as the window.
    TForm2(WorkStore& store, RegionalSettings settings, QWidget* parent = nullptr);
    ~TForm2() override;

    /// How runs compute; the default uses our kernels on all cores.
    void setRunContext(const RunContext& context) { runContext_ = context; }
    const RunContext& runContext() const { return runContext_; }
    /// Milliseconds a run may take before the progress dialog shows.
    void setQuietTime(int ms) { quietMs_ = ms; }
    bool isRunning() const { return running_; }
    /// Asks a running run to stop, as the dialog's Cancel does.
    void cancelRun();

    CellTable& inputTable() { return input_; }
    CellTable& encodedTable() { return encoded_; }
    CellTable& resultTable() { return result_; }

    // The controls, in tab order.
    StringGrid* StringGrid1;
    StringGrid* StringGrid2;
    StringGrid* StringGrid3;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button7;
    QLineEdit* Edit1;
    QPushButton* Button8;
    QLineEdit* Edit2;
    QPushButton* Button3;
    QPushButton* Button4;
    QLineEdit* Edit3;
    QPushButton* Button5;

public slots:
    void FormCreate();
    void Button8Click();
    void Button1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls(double scale);

    WorkStore& store_;
    RegionalSettings settings_;
    CellTable input_;
    CellTable encoded_;
    CellTable result_;
    std::unique_ptr<PhaseWorkers> workers_;
    RunContext runContext_;
    RunControl control_;
    int quietMs_ = 500;
    bool running_ = false;
    bool closeAfterRun_ = false;
};

}  // namespace torv
