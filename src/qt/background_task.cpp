#include "qt/background_task.h"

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

BackgroundTask::BackgroundTask(QObject* parent) : QObject(parent), progress_(new QTimer(this)) {
    progress_->setInterval(100);
    connect(progress_, &QTimer::timeout, this, [this] {
        if (shared_ && shared_->total > 0) emit progressed(shared_->done, shared_->total);
    });
}

BackgroundTask::~BackgroundTask() {
    // The work goes on without it, told to stop.
    cancel();
}

bool BackgroundTask::start(std::function<void(Shared&)> work) {
    if (running_ || waiting) return false;
    running_ = true;
    shared_ = std::make_shared<Shared>();
    // The watcher of the work before may be telling its end right now.
    if (watcher_) watcher_->deleteLater();
    watcher_ = new QFutureWatcher<void>(this);
    connect(watcher_, &QFutureWatcher<void>::finished, this, [this] {
        running_ = false;
        progress_->stop();
        emit finished();
    });
    progress_->start();
    watcher_->setFuture(RunExtended([work = std::move(work), shared = shared_] { work(*shared); }));
    return true;
}

void BackgroundTask::cancel() {
    if (shared_) shared_->cancel = true;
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
