#pragma once

#include <optional>
#include <string>
#include <vector>

namespace torv::platform {

/// The arguments after the program's name, as UTF-8. Windows gives `main`
/// them in the ANSI code page, which loses every file name outside it: there
/// they are taken from the wide command line instead; elsewhere they are
/// `argv`'s bytes.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

/// While it lives, the standard streams carry UTF-8 with the same bytes on
/// every system: on Windows the console is told that its output is UTF-8
/// (and told its old code page again at the end), and nothing turns a line's
/// end into CR LF or back; elsewhere nothing needs doing.
class Utf8Console {
public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    unsigned previousCodePage_ = 0;
};

/// When standard input is a regular file, the bytes of it not yet read:
/// a program can refuse too large an input before reading it. Nothing for
/// a pipe or a terminal, and on Windows.
std::optional<unsigned long long> StandardInputBytesLeft();

}  // namespace torv::platform
