#pragma once

// What the tests of torv-cli share: running it in-process, and files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"

namespace torv::cli::testing {

struct Outcome {
    int status;
    std::string out, err;
};

/// torv-cli with `args`, standard input `stdinText`, the default regional
/// settings and a fixed today.
inline Outcome RunTool(const std::vector<std::string>& args, const std::string& stdinText = "") {
    std::istringstream in(stdinText);
    std::ostringstream out, err;
    const int status = RunCli(args, in, out, err, RegionalSettings{}, CivilDate{2024, 6, 15});
    return {status, out.str(), err.str()};
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A file of the test's temporary folder holding `content`.
inline std::filesystem::path WriteTemp(const std::string& name, const std::string& content) {
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / ("torv_cli_" + name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

}  // namespace torv::cli::testing
