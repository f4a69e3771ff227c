#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return torv::cli::RunCli(args, std::cin, std::cout, std::cerr,
                                 torv::RegionalSettingsFromLocale(), torv::Today());
    } catch (const std::bad_alloc&) {
        std::cerr << "torv-cli: недостаточно памяти\n";
        return torv::cli::kExitUsage;
    }
}
