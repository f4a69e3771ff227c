#pragma once

#include <QObject>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class QTimer;
template <typename T>
class QFutureWatcher;

namespace torv {

/// Work on Qt's pool at the calculation's control word that the window does
/// not wait for (the check on the history): it shares a cancel flag and its
/// progress with the window's thread and tells them, and its end, through
/// signals, while the window goes on.
class BackgroundTask : public QObject {
    Q_OBJECT

public:
    /// What the work reads and writes from its thread: whether it is asked
    /// to stop, and how far it has come.
    struct Shared {
        std::atomic<bool> cancel{false};
        std::atomic<int> done{0};
        std::atomic<int> total{0};
    };

    explicit BackgroundTask(QObject* parent = nullptr);
    ~BackgroundTask() override;

    /// Starts `work`; refused (false) while the task runs or a wait for
    /// other work goes on (see WaitOffThread). The work owns what it
    /// touches, since it may outlive the task, and tells its own failures:
    /// nothing may escape it.
    bool start(std::function<void(Shared& shared)> work);
    bool running() const { return running_; }
    /// Asks the work to stop; `finished` still tells its end.
    void cancel();

signals:
    /// The work's progress changed (told at most ten times a second).
    void progressed(int done, int total);
    /// The work ended, whatever its end.
    void finished();

private:
    std::shared_ptr<Shared> shared_;
    QFutureWatcher<void>* watcher_ = nullptr;
    QTimer* progress_;
    bool running_ = false;
};

/// How a wait for work off the window's thread ended.
enum class WaitEnd {
    /// The work ended (what it threw is rethrown).
    Finished,
    /// The user stopped waiting; the work goes on unseen, and must own
    /// what it touches.
    Abandoned,
    /// Another wait went on: the work was not started.
    Refused,
};

/// What a wait shows once its quiet time is over (a progress dialog, say),
/// given the call that stops waiting; it lives until the wait ends.
using SlowWait = std::function<std::unique_ptr<QWidget>(const std::function<void()>& stopWaiting)>;

/// Runs `work` on Qt's pool at the calculation's control word and waits for
/// it on the window's thread, which keeps repainting: where a handler must
/// run to its end before it returns (the run button's, an open's). This wait
/// is the program's one nested event loop. For the first `quietMs` it holds
/// the user's input back; work still going then gets `slow`'s widget and
/// the input goes on. While it waits, a second wait is refused, so a run, an
/// open or a check started from inside it does not run inside another.
WaitEnd WaitOffThread(std::function<void()> work, int quietMs, const SlowWait& slow = {});

/// Whether a wait goes on now: what starts a run, an open or a check asks
/// this first and refuses.
bool WaitingOffThread();

}  // namespace torv
