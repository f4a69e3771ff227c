#pragma once

namespace torv::platform {

/// The system's requests that this process end (a logout, a shutdown,
/// kill), for a program that saves its work first. On POSIX systems they
/// are SIGTERM and SIGHUP: caught from the making of this object on, each
/// writes a byte to a pipe, the one thing a signal handler may safely do,
/// and the program's event loop watches the pipe's reading end. Windows
/// ends a session with a window message (WM_QUERYENDSESSION) that the
/// window's toolkit receives: nothing is set up here. One per process.
class EndRequests {
public:
    EndRequests();
    /// The signals are handled as by default again.
    ~EndRequests();
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

    /// Becomes readable once a request has arrived; -1 when requests come as
    /// a window message, or when the pipe could not be made.
    int descriptor() const { return pipe_[0]; }
    /// Reads away the requests that arrived, so that the descriptor waits
    /// for the next.
    void Drain();

    /// Whether the end of a session comes as a message to the windows.
    static bool ComesAsWindowMessage();

private:
    int pipe_[2] = {-1, -1};
};

}  // namespace torv::platform
