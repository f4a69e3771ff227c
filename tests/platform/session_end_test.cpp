/*
 * Tests EndRequests on each platform. Outside Windows, constructing it catches SIGTERM and SIGHUP
 * and makes each raised signal readable on its descriptor. Drain reads pending requests away, and
 * destroying the object restores default handling. On Windows the end arrives as a window message
 * and the descriptor is -1.
 */
#include "platform/session_end.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#endif

#include <optional>

namespace torv::platform {
namespace {

#ifndef _WIN32

bool Readable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    // A zero timeout makes poll report only whether data is already waiting, without blocking.
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN);
}

bool DefaultHandling(int signal) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

TEST(EndRequests, EachSignalIsReadFromThePipeAndTheDefaultComesBack) {
    EXPECT_FALSE(EndRequests::ComesAsWindowMessage());
    std::optional<EndRequests> requests(std::in_place);
    ASSERT_GE(requests->descriptor(), 0);
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        EXPECT_FALSE(Readable(requests->descriptor()));
        // When a handler runs, raise returns only after the handler finishes, so the very next
        // check already sees the pipe readable.
        ASSERT_EQ(::raise(signal), 0);  // caught: the test goes on
        EXPECT_TRUE(Readable(requests->descriptor()));
        // Two requests before the loop looks are read away at once.
        ASSERT_EQ(::raise(signal), 0);
        requests->Drain();
        EXPECT_FALSE(Readable(requests->descriptor()));
    }
    // Destroying the object is what brings back SIG_DFL for both signals.
    requests.reset();
    EXPECT_TRUE(DefaultHandling(SIGTERM));
    EXPECT_TRUE(DefaultHandling(SIGHUP));
}

#else

TEST(EndRequests, TheSessionsEndComesToTheWindows) {
    EXPECT_TRUE(EndRequests::ComesAsWindowMessage());
    const EndRequests requests;
    EXPECT_EQ(requests.descriptor(), -1);
}

#endif

}  // namespace
}  // namespace torv::platform
