/*
 * Supplies the POSIX side of the console helpers: arguments are argv's bytes unchanged, the
 * console needs no setup, and the input left is the file size minus the read offset.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/console.h"

namespace torv::platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

Utf8Console::Utf8Console() = default;

Utf8Console::~Utf8Console() = default;

std::optional<unsigned long long> StandardInputBytesLeft() {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    // A failed lseek gives -1, which counts as offset 0, so a 100-byte file then reports all 100
    // bytes.
    return static_cast<unsigned long long>(info.st_size - std::max<off_t>(at, 0));
}

}  // namespace torv::platform
