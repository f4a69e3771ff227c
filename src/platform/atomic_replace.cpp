/*
 * Holds the after-create test hook shared by the POSIX and Windows replaces: a function-local
 * static, empty until a test sets it, which each replace calls only when it is set.
 */
#include "platform/atomic_replace.h"

#include "platform/atomic_replace_hook.h"

namespace torv::platform {

std::function<void(const std::filesystem::path&, const std::string&)>& AfterCreateHook() {
    static std::function<void(const std::filesystem::path&, const std::string&)> hook;
    return hook;
}

namespace testing {
void SetAfterCreateHook(
    std::function<void(const std::filesystem::path&, const std::string&)> hook) {
    AfterCreateHook() = std::move(hook);
}
}  // namespace testing

}  // namespace torv::platform
