#pragma once

// What the tests that run a program or a script share: its standard output.

#include <cstdio>
#include <string>

namespace torv::testing {

/// Everything `command` (run by the shell) writes to standard output, and
/// its exit status as pclose gives it in `status`; -1 there when it could
/// not be started.
inline std::string CommandOutput(const std::string& command, int& status) {
    std::string out;
#ifdef _WIN32
    // (The command interpreter runs it; the bytes are read untranslated.)
    FILE* pipe = ::_popen(command.c_str(), "rb");
#else
    FILE* pipe = ::popen(command.c_str(), "r");
#endif
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
#ifdef _WIN32
    status = ::_pclose(pipe);
#else
    status = ::pclose(pipe);
#endif
    return out;
}

}  // namespace torv::testing
