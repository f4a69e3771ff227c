#pragma once

#include <QDialog>

#include "calc/run_context.h"
#include "calc/work_store.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace torv {

/// Shows how far a run has come, from the phase and level it reports, and
/// asks it to stop on Cancel. Closing the dialog counts as Cancel; it stays
/// open until the run has actually stopped.
class RunProgressDialog : public QDialog {
    Q_OBJECT

public:
    RunProgressDialog(RunControl& control, QWidget* owner);

    void reject() override;
    QPushButton* cancelButton() const { return cancel_; }

private:
    void refresh();

    RunControl& control_;
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    QTimer* timer_;
};

/// Runs the calculation phases on a worker thread while the window's thread
/// keeps repainting. For the first `quietMs` it takes no user input; a run
/// still going then gets the modal progress dialog. Rethrows what ended the
/// run, RunCancelled included, on the caller's thread.
void RunPhasesOffThread(WorkStore& store, RunContext context, RunControl& control, QWidget* owner,
                        int quietMs = 500);

}  // namespace torv
