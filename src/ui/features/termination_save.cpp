#include "ui/features/termination_save.h"

#ifdef _WIN32

#include <QGuiApplication>
#include <QSessionManager>

namespace torv {

// Windows ends a session with WM_QUERYENDSESSION, which Qt turns into
// commitDataRequest: what was typed is saved then. The process is ended by
// the system right after, so the event loop is left alone.
TerminationSave::TerminationSave(std::function<void()> save, std::function<void()> stop,
                                 bool endEventLoop)
    : save_(std::move(save)), stop_(std::move(stop)), endEventLoop_(endEventLoop) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            if (save_) save_();
            if (stop_) stop_();
        });
    }
}

TerminationSave::~TerminationSave() = default;

}  // namespace torv

#else

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace torv {
namespace {

// A signal handler may only write to a pipe; the event loop reads it.
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

TerminationSave::TerminationSave(std::function<void()> save, std::function<void()> stop,
                                 bool endEventLoop)
    : save_(std::move(save)), stop_(std::move(stop)), endEventLoop_(endEventLoop) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte;
        while (::read(signalPipe[0], &byte, 1) > 0) {
        }
        if (save_) save_();
        if (stop_) stop_();
        // Every event loop ends, the one a run waits in too.
        if (endEventLoop_) QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

TerminationSave::~TerminationSave() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    delete notifier_;
    notifier_ = nullptr;
    for (int& fd : signalPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

}  // namespace torv

#endif
