// The time and the peak memory of torv-cli on files made to cost far more
// than their size (tests/support/hostile_files.h): each file is written to
// a temporary folder and given to its own torv-cli process, whose wall time
// and maximum resident size (wait4) are printed with the first line of its
// message. A benchmark: it measures, and fails on nothing.
//
//   torv-hostile-bench [PATH-TO-TORV-CLI]   (default: torv-cli beside this program's folder)

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/hostile_files.h"

namespace {

namespace fs = std::filesystem;
using namespace torv::testing;

struct Case {
    const char* name;
    const char* file;
    std::function<std::string()> bytes;
    /// torv-cli's arguments before the file.
    std::vector<std::string> arguments;
};

struct Measured {
    double seconds = 0;
    long peakKiB = 0;
    std::string message;
};

/// Runs torv-cli on `file`, its messages into `errors`.
Measured Run(const std::string& cli, const std::vector<std::string>& arguments,
             const fs::path& errors) {
    std::vector<std::string> argv{cli, "--end-date", "31.12.2025", "--threshold", "5"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(err, 2);
        ::dup2(null, 1);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        ::execv(cli.c_str(), args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    Measured m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKiB = usage.ru_maxrss;
    std::ifstream in(errors);
    std::getline(in, m.message);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cli =
        argc > 1
            ? argv[1]
            : (fs::canonical("/proc/self/exe").parent_path().parent_path() / "src/cli/torv-cli")
                  .string();
    const fs::path folder =
        fs::temp_directory_path() / ("torv-hostile-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::vector<Case> cases = {
        {"10 240 merges over 20 005 rows all numbered 2",
         "merges.xlsx",
         [] { return MergesOverRows("2"); },
         {}},
        {"10 240 merges over 20 005 rows in order",
         "merges-ordered.xlsx",
         [] { return MergesOverRows(nullptr); },
         {}},
        {"4 096-character merged header, 1 000 rows numbered 2",
         "header-1000.xlsx",
         [] { return LongMergedHeader(1000, "2"); },
         {}},
        {"4 096-character merged header, 4 000 rows numbered 2",
         "header-4000.xlsx",
         [] { return LongMergedHeader(4000, "2"); },
         {}},
        {"4 096-character merged header, 4 000 rows in order",
         "header-ordered.xlsx",
         [] { return LongMergedHeader(4000, nullptr); },
         {}},
        {"10^7 nested elements, .xlsx", "nested.xlsx", [] { return NestedXlsx(10'000'000); }, {}},
        {"10^8 nested elements, .xlsx",
         "nested-more.xlsx",
         [] { return NestedXlsx(100'000'000); },
         {}},
        {"10^7 nested elements, .ods", "nested.ods", [] { return NestedOds(10'000'000); }, {}},
        {"row 9223372036854775807, then a row without a number",
         "overflow.xlsx",
         [] { return RowNumberOverflow("9223372036854775807"); },
         {}},
        {"50 MB session of '['", "brackets.torv", [] { return Brackets(50 << 20); }, {"--session"}},
        {"4 MB session of {\"rows\": then '['",
         "braces.torv",
         [] { return "{\"rows\":" + Brackets((4 << 20) - 8); },
         {"--session"}},
    };
    std::printf("| file | size | time, s | peak memory, MB | message |\n|---|---|---|---|---|\n");
    for (const Case& c : cases) {
        const fs::path path = folder / c.file;
        std::size_t size = 0;
        {
            // Made and gone before torv-cli starts: a child's peak counts
            // what it shared with its parent before exec.
            const std::string bytes = c.bytes();
            size = bytes.size();
            std::ofstream(path, std::ios::binary) << bytes;
        }
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(path.string());
        const Measured m = Run(cli, arguments, folder / "errors.txt");
        std::printf("| %s | %.1f KB | %.2f | %.0f | %s |\n", c.name, size / 1024.0, m.seconds,
                    m.peakKiB / 1024.0, m.message.c_str());
        fs::remove(path);
    }
    // A sparse file of 10 GB, which takes no room on the disk.
    const fs::path sparse = folder / "sparse.csv";
    { std::ofstream(sparse, std::ios::binary); }
    fs::resize_file(sparse, kSparseFileBytes);
    const Measured m = Run(cli, {sparse.string()}, folder / "errors.txt");
    std::printf("| sparse file of 10 GB | 10 GB | %.2f | %.0f | %s |\n", m.seconds,
                m.peakKiB / 1024.0, m.message.c_str());
    fs::remove_all(folder);
    return 0;
}
