#pragma once

// What the tests of files shared between users need: a second user (nobody)
// to own links and files and to write as. POSIX systems only; it takes the
// administrator to become another user, so elsewhere the tests skip.

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace torv::testing {

struct OtherUser {
    uid_t uid;
    gid_t gid;
};

/// The user nobody, when this process may act as it (it runs as root).
inline std::optional<OtherUser> FindOtherUser() {
    if (::geteuid() != 0) return std::nullopt;
    const passwd* entry = ::getpwnam("nobody");
    if (!entry || entry->pw_uid == 0) return std::nullopt;
    return OtherUser{entry->pw_uid, entry->pw_gid};
}

/// Runs `work` in a child process as `user` (as setpriv --reuid --regid
/// --clear-groups would); its result as the child's exit status, -1 when the
/// child could not become the user or did not end normally. The caller has
/// no other threads running.
inline int AsOtherUser(const OtherUser& user, const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
            ::setresuid(user.uid, user.uid, user.uid) != 0) {
            ::_exit(255);
        }
        ::_exit(work());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    const int code = WEXITSTATUS(status);
    return code == 255 ? -1 : code;
}

}  // namespace torv::testing
