#pragma once

// What the atomic writes of each system share with the common part.

#include <filesystem>
#include <functional>
#include <string>

#include "files/file_result.h"

namespace torv::files {

/// "Не удалось записать файл «name»: reason", the reason from an errno value.
Failure WriteFailure(const std::filesystem::path& target, int error);

/// The refusals of a target that is no regular file, or is read-only, and
/// the failure when the temporary file was swapped during the write.
Failure NotRegularFileRefusal(const std::filesystem::path& target);
Failure ReadOnlyRefusal(const std::filesystem::path& target);
Failure SwappedTemporaryFailure(const std::filesystem::path& target);
/// The refusal of a link that another user planted in a shared folder.
Failure ForeignLinkRefusal(const std::filesystem::path& target);
/// The refusal of another user's file whose owner the new file cannot keep.
Failure ForeignOwnerRefusal(const std::filesystem::path& target);

/// The test hook that testing::SetAfterCreateHook sets.
std::function<void(const std::filesystem::path&, const std::string&)>& AfterCreateHook();

}  // namespace torv::files
