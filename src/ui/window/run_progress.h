#pragma once

#include <QDialog>
#include <functional>

#include "calc/run/run_session.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace torv {

/// Shows how far a session's run has come, from the phase and level it
/// reports, and asks it to stop on Cancel. Closing the dialog counts as
/// Cancel; it stays open until the run has actually stopped.
class RunProgressDialog : public QDialog {
    Q_OBJECT

public:
    RunProgressDialog(RunSession& session, QWidget* owner);

    void reject() override;
    QPushButton* cancelButton() const { return cancel_; }

private:
    void refresh();

    RunSession& session_;
    bool cancelled_ = false;
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    QTimer* timer_;
};

/// Runs a session's calculation phases on a worker thread while the window's
/// thread keeps repainting: the window's RunSession::PhaseRunner. For the
/// first `quietMs` it takes no user input; a run still going then gets the
/// modal progress dialog. Rethrows what ended the phases, RunCancelled
/// included, on the caller's thread.
void RunOffThread(const std::function<void()>& phases, RunSession& session, QWidget* owner,
                  int quietMs = 500);

}  // namespace torv
