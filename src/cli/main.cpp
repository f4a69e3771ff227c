/*
 * The entry point sets up a UTF-8 console, then passes the arguments, the locale's regional
 * settings and today's date to RunCli and returns its exit code.
 */
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli.h"
#include "platform/console.h"
#include "platform/system_settings.h"

int main(int argc, char** argv) {
    const torv::platform::Utf8Console console;
    std::ios::sync_with_stdio(false);
    try {
        const std::vector<std::string> args = torv::platform::CommandLineArguments(argc, argv);
        return torv::cli::RunCli(args, std::cin, std::cout, std::cerr,
                                 torv::platform::RegionalSettingsFromLocale(),
                                 torv::platform::Today());
    } catch (const std::bad_alloc&) {
        std::cerr << "torv-cli: недостаточно памяти\n";
        return torv::cli::kExitUsage;
    }
}
