#include <iostream>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "cli.h"
#include "platform/system_settings.h"

namespace {

/// The arguments as UTF-8. Windows gives `main` them in the ANSI code page,
/// which loses every file name outside it: they are taken from the wide
/// command line instead.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) throw std::bad_alloc();
    for (int i = 1; i < count; ++i) {
        const int size =
            ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
        if (size > 1) {
            ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
        }
        args.push_back(std::move(arg));
    }
    ::LocalFree(wide);
    return args;
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The output is UTF-8 with the same bytes as elsewhere: the console is
    // told so while the program runs, and nothing turns a line's end into
    // CR LF.
    struct ConsoleCodePage {
        UINT previous = ::GetConsoleOutputCP();
        ~ConsoleCodePage() {
            if (previous != 0) ::SetConsoleOutputCP(previous);
        }
    } const consoleCodePage;
    ::SetConsoleOutputCP(CP_UTF8);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    ::_setmode(::_fileno(stdin), _O_BINARY);
#endif
    std::ios::sync_with_stdio(false);
    try {
        const std::vector<std::string> args = Arguments(argc, argv);
        return torv::cli::RunCli(args, std::cin, std::cout, std::cerr,
                                 torv::platform::RegionalSettingsFromLocale(),
                                 torv::platform::Today());
    } catch (const std::bad_alloc&) {
        std::cerr << "torv-cli: недостаточно памяти\n";
        return torv::cli::kExitUsage;
    }
}
