/*
 * Turns SIGTERM and SIGHUP into readable bytes through a self-pipe. The handler writes one byte to
 * the write end, kept in a file-scope variable. The event loop waits on the read end, and Drain
 * empties it.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/session_end.h"

namespace torv::platform {
namespace {

// The write end of the pipe, for the handler.
int signalPipe = -1;

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe, &byte, 1);
}

}  // namespace

EndRequests::EndRequests() {
    // Non-blocking ends keep the handler from stalling on a full pipe and let Drain stop once the
    // pipe is empty. When the pipe cannot be made, no handlers are installed.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    signalPipe = pipe_[1];
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

EndRequests::~EndRequests() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    // The handler is reset before the pipe closes, so no byte is written to a closed descriptor.
    signalPipe = -1;
    for (int& fd : pipe_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void EndRequests::Drain() {
    char byte;
    while (pipe_[0] >= 0 && ::read(pipe_[0], &byte, 1) > 0) {
    }
}

bool EndRequests::ComesAsWindowMessage() {
    return false;
}

}  // namespace torv::platform
