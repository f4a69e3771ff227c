#include "files/path_text.h"

namespace torv::files {

std::string PathText(const std::filesystem::path& path) {
#ifdef _WIN32  // std::filesystem::path differs: UTF-16 on Windows
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

std::filesystem::path PathFromText(std::string_view text) {
#ifdef _WIN32  // std::filesystem::path differs: UTF-16 on Windows
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(std::string(text));
#endif
}

}  // namespace torv::files
