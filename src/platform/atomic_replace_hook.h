#pragma once

// What the replaces of each system share with the common part.

#include <filesystem>
#include <functional>
#include <string>

namespace torv::platform {

/// The test hook that testing::SetAfterCreateHook sets.
std::function<void(const std::filesystem::path&, const std::string&)>& AfterCreateHook();

}  // namespace torv::platform
