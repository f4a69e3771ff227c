/*
 * Supplies the Windows side of the console helpers. Arguments are re-read from the wide command
 * line and converted to UTF-8. The console object switches output to the UTF-8 code page and puts
 * stdout, stderr and stdin in binary mode. It restores the code page when it is destroyed.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <new>

#include "platform/console.h"

namespace torv::platform {

std::vector<std::string> CommandLineArguments(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) throw std::bad_alloc();
    for (int i = 1; i < count; ++i) {
        // The first call only measures, and the size it returns counts the closing null. For "abc"
        // it returns 4, so the string is sized 3 and the second call fills it.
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
}

Utf8Console::Utf8Console() : previousCodePage_(::GetConsoleOutputCP()) {
    ::SetConsoleOutputCP(CP_UTF8);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    ::_setmode(::_fileno(stdin), _O_BINARY);
}

Utf8Console::~Utf8Console() {
    // A saved page of 0 means GetConsoleOutputCP failed, so there is nothing to restore.
    if (previousCodePage_ != 0) ::SetConsoleOutputCP(previousCodePage_);
}

std::optional<unsigned long long> StandardInputBytesLeft() {
    return std::nullopt;
}

}  // namespace torv::platform
