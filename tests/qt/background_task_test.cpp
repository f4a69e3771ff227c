#include "qt/background_task.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/toolkit_names.h"

namespace torv {
namespace {

/// The application a wait's loop runs in, on the platform plugin that draws
/// without a display (offscreen; Windows ships its own plugin alone).
QApplication& App() {
    static int argc = 1;
    static char name[] = "background_task_test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", platform::HeadlessPlatformName());
    static QApplication app(argc, argv);
    return app;
}

/// Work that ends once `release` is set, from the window's thread.
auto Until(const std::atomic<bool>& release) {
    return [&release] {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
}

// The work's end comes back to the caller, what it threw with it.
TEST(WaitOffThread, EndsWithTheWork) {
    App();
    int ran = 0;
    EXPECT_EQ(WaitOffThread([&] { ++ran; }, 1000), WaitEnd::Finished);
    EXPECT_EQ(ran, 1);
    EXPECT_THROW(WaitOffThread([] { throw std::runtime_error("x"); }, 0), std::runtime_error);
    EXPECT_FALSE(WaitingOffThread());
}

// Inside a wait (a timer, a click that its loop delivers) a second wait is
// refused and its work never starts; the first then ends as usual.
TEST(WaitOffThread, ASecondWaitFromInsideIsRefused) {
    App();
    std::atomic<bool> release{false};
    bool inside = false;
    WaitEnd second = WaitEnd::Finished;
    bool secondRan = false;
    QTimer::singleShot(0, [&] {
        inside = WaitingOffThread();
        second = WaitOffThread([&] { secondRan = true; }, 0);
        release = true;
    });
    EXPECT_EQ(WaitOffThread(Until(release), 0), WaitEnd::Finished);
    EXPECT_TRUE(inside);
    EXPECT_EQ(second, WaitEnd::Refused);
    EXPECT_FALSE(secondRan);
    EXPECT_FALSE(WaitingOffThread());
}

// What a slow wait shows may stop the waiting; the work goes on, and the
// next wait is no longer refused.
TEST(WaitOffThread, TheUserMayStopWaiting) {
    App();
    auto release = std::make_shared<std::atomic<bool>>(false);
    bool shown = false;
    const WaitEnd end = WaitOffThread(
        [release] {
            while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        0,
        [&](const std::function<void()>& stopWaiting) {
            shown = true;
            QTimer::singleShot(0, stopWaiting);
            return std::unique_ptr<QWidget>();
        });
    EXPECT_TRUE(shown);
    EXPECT_EQ(end, WaitEnd::Abandoned);
    EXPECT_FALSE(WaitingOffThread());
    EXPECT_EQ(WaitOffThread([] {}, 0), WaitEnd::Finished);
    release->store(true);
}

// A task the window does not wait for: its progress and its end come as
// signals, a cancel reaches the work, and a second start is refused while it
// runs, or while a wait goes on.
TEST(BackgroundTask, TellsProgressAndEndAndTakesACancel) {
    App();
    BackgroundTask task;
    int lastDone = -1;
    int ended = 0;
    QObject::connect(&task, &BackgroundTask::progressed, [&](int done, int) { lastDone = done; });
    QObject::connect(&task, &BackgroundTask::finished, [&] { ++ended; });
    std::atomic<bool> sawCancel{false};
    ASSERT_TRUE(task.start([&sawCancel](BackgroundTask::Shared& shared) {
        shared.total = 10;
        shared.done = 3;
        while (!shared.cancel) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawCancel = true;
    }));
    EXPECT_TRUE(task.running());
    EXPECT_FALSE(task.start([](BackgroundTask::Shared&) {}));
    QEventLoop loop;
    QObject::connect(&task, &BackgroundTask::progressed, &loop, [&] { task.cancel(); });
    QObject::connect(&task, &BackgroundTask::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(lastDone, 3);
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(task.running());

    bool refusedInsideAWait = false;
    std::atomic<bool> release{false};
    QTimer::singleShot(0, [&] {
        refusedInsideAWait = !task.start([](BackgroundTask::Shared&) {});
        release = true;
    });
    EXPECT_EQ(WaitOffThread(Until(release), 0), WaitEnd::Finished);
    EXPECT_TRUE(refusedInsideAWait);
    EXPECT_FALSE(task.running());
}

}  // namespace
}  // namespace torv
