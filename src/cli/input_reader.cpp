#include "input_reader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace torv::cli {

std::optional<int32_t> ReadInputRows(std::string_view data, CellTable& input, std::string& error,
                                     int32_t storedRowLimit) {
    if (data.find('\0') != std::string_view::npos) {
        error = "входные данные не текст: в них есть нулевые байты";
        return std::nullopt;
    }
    int32_t row = 0;
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t end = data.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? data.size() : end + 1;
        if (end == std::string_view::npos) end = data.size();
        std::string_view line = data.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (row == std::numeric_limits<int32_t>::max()) {
            error = "во входных данных слишком много строк";
            return std::nullopt;
        }
        ++row;
        if (row > storedRowLimit) {
            pos = next;
            continue;
        }
        const std::size_t tab = line.find('\t');
        input.SetCell(0, row, std::string(line.substr(0, tab)));
        if (tab != std::string_view::npos) input.SetCell(1, row, std::string(line.substr(tab + 1)));
        pos = next;
    }
    return row;
}

std::optional<std::string> ReadAll(std::istream& in, std::string& error) {
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "не удалось прочесть стандартный ввод";
        return std::nullopt;
    }
    return std::move(buffer).str();
}

std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "не удалось прочесть " + path + ": это папка";
        return std::nullopt;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "не удалось открыть " + path + ": " + std::strerror(errno ? errno : ENOENT);
        return std::nullopt;
    }
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "не удалось прочесть " + path;
        return std::nullopt;
    }
    return data;
}

}  // namespace torv::cli
