/*
 * Brings a run's input into memory and splits it into cells. ReadAll and ReadFile return at most
 * kMaxInputBytes, read whole, and report running out of memory as a failure. ReadInputRows then
 * stores each line's date and value cells, from row 1 on.
 */
#include "input_reader.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <new>
#include <utility>

#include "files/file_bytes.h"
#include "files/path_text.h"
#include "platform/console.h"

namespace torv::cli {

files::Result<int32_t> ReadInputRows(std::string_view data, CellTable& input,
                                     int32_t storedRowLimit) {
    // A single NUL byte refuses the whole input before any row is stored.
    if (data.find('\0') != std::string_view::npos)
        return files::Failure{"входные данные не текст: в них есть нулевые байты"};
    // The row number is raised before a line is stored, so the first line is row 1 and row 0 is
    // never written here.
    int32_t row = 0;
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t end = data.find('\n', pos);
        // A final LF adds no empty row, because the loop stops at the end of the data: both
        // "a\nb\n" and "a\nb" give 2.
        const std::size_t next = end == std::string_view::npos ? data.size() : end + 1;
        if (end == std::string_view::npos) end = data.size();
        std::string_view line = data.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The check comes before the increment, so the count cannot overflow int32_t.
        if (row == std::numeric_limits<int32_t>::max())
            return files::Failure{"во входных данных слишком много строк"};
        ++row;
        // Lines past the limit still move pos on and are counted, so the return value is the full
        // line count.
        if (row > storedRowLimit) {
            pos = next;
            continue;
        }
        const std::size_t tab = line.find('\t');
        // Without a TAB the whole line becomes the date cell and the value cell is left unset.
        input.SetCell(0, row, std::string(line.substr(0, tab)));
        if (tab != std::string_view::npos) input.SetCell(1, row, std::string(line.substr(tab + 1)));
        pos = next;
    }
    return row;
}

namespace {

std::string TooLargeInput() {
    return "стандартный ввод больше " + std::to_string(kMaxInputBytes >> 20) +
           " МБ: расчет читает входные данные до этого размера";
}

/// Standard input redirected from a file larger than what a run reads:
/// its size is known, and refused by it before anything is read.
std::optional<std::string> StandardInputTooLarge(const std::istream& in) {
    // Only the process's own std::cin is checked in advance; any other stream is just read.
    if (&in != &std::cin) return std::nullopt;
    const std::optional<unsigned long long> left = platform::StandardInputBytesLeft();
    if (!left || *left <= kMaxInputBytes) return std::nullopt;
    // The size is rounded up to whole MiB, so 300 MiB plus one byte shows as 301.
    return "стандартный ввод — файл в " + std::to_string((*left + (1 << 20) - 1) >> 20) +
           " МБ, а расчет читает входные данные до " + std::to_string(kMaxInputBytes >> 20) + " МБ";
}

}  // namespace

files::Result<std::string> ReadAll(std::istream& in) {
    if (auto tooLarge = StandardInputTooLarge(in)) return files::Failure{std::move(*tooLarge)};
    std::string data;
    char buffer[1 << 16];
    try {
        // The input is read in 64 KiB chunks, and the limit is checked before each append, so the
        // data never exceeds kMaxInputBytes; gcount picks up a partial last chunk.
        while (in) {
            in.read(buffer, sizeof buffer);
            const auto got = static_cast<std::size_t>(in.gcount());
            if (data.size() + got > kMaxInputBytes) return files::Failure{TooLargeInput()};
            data.append(buffer, got);
        }
    } catch (const std::bad_alloc&) {
        return files::Failure{"недостаточно памяти, чтобы прочитать стандартный ввод"};
    }
    // Reaching the end sets eof and fail, which is the normal way out; only badbit is treated as a
    // read error.
    if (in.bad()) return files::Failure{"не удалось прочитать стандартный ввод до конца"};
    return data;
}

files::Result<std::string> ReadFile(const std::string& path) {
    try {
        return files::ReadFileBytes(files::PathFromText(path), kMaxInputBytes,
                                    files::FileKinds::Readable);
    } catch (const std::bad_alloc&) {
        return files::Failure{"недостаточно памяти, чтобы прочитать " + path};
    }
}

}  // namespace torv::cli
