#include "qt/background_wait.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QScopeGuard>
#include <QTimer>
#include <exception>

#include "qt/extended_concurrent.h"

namespace torv {

namespace {

/// Set while a wait's loop runs; the window's thread alone reads and writes it.
bool waiting = false;

}  // namespace

bool WaitingOffThread() {
    return waiting;
}

WaitEnd WaitOffThread(std::function<void()> work, int quietMs, const SlowWait& slow) {
    if (waiting) return WaitEnd::Refused;
    waiting = true;
    const auto done = qScopeGuard([] { waiting = false; });

    // What the work leaves outlives a wait that stopped.
    const auto error = std::make_shared<std::exception_ptr>();
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(RunExtended([work = std::move(work), error] {
        try {
            work();
        } catch (...) {
            *error = std::current_exception();
        }
    }));
    // Work that ends within the quiet time shows nothing. The watcher tells
    // its end through the loop, so it cannot slip between a check and exec.
    if (!watcher.isFinished()) {
        QTimer quiet;
        quiet.setSingleShot(true);
        QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
        quiet.start(quietMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    bool stopped = false;
    if (!watcher.isFinished()) {
        const std::unique_ptr<QWidget> shown = slow ? slow([&] {
            stopped = true;
            loop.quit();
        })
                                                    : nullptr;
        if (!watcher.isFinished() && !stopped) loop.exec();
    }
    if (!watcher.isFinished() && stopped) {
        watcher.disconnect();
        return WaitEnd::Abandoned;
    }
    // The loop ended from outside (the program is asked to end, and every
    // loop of the thread with it): the caller still sees the work's end.
    watcher.waitForFinished();
    if (*error) std::rethrow_exception(*error);
    return WaitEnd::Finished;
}

}  // namespace torv
