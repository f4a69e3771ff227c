#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace torv {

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
