// Checks ReadInputRows: text data gives one row per line, and each row's two
// cells joined by a TAB (the TAB only when the line has one) give the line
// without its closing CR; data with a NUL byte is refused with a message and
// fills no cell.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "cli/input_reader.h"
#include "form/cell_table.h"

namespace {

// Prints the broken property with its row and aborts so the fuzzer keeps the input; callers pass
// -1 when no single row is at fault.
[[noreturn]] void Violation(const char* what, int64_t row) {
    std::fprintf(stderr, "input_reader_fuzz: %s (row %lld)\n", what, static_cast<long long>(row));
    std::abort();
}

}  // namespace

// The whole input is the data, with no selector byte; any exception out of ReadInputRows is a
// finding, while a returned error is a result checked below.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    torv::CellTable table(2, 2);
    std::string error;
    std::optional<int32_t> rows;
    try {
        const auto read = torv::cli::ReadInputRows(data, table);
        if (read) {
            rows = *read;
        } else {
            error = read.error();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unexpected exception: %s\n", e.what());
        Violation("exception escaped", -1);
    } catch (...) {
        Violation("non-standard exception escaped", -1);
    }

    // Data with a NUL byte must be refused outright: no row count, a message, and no stored row
    // left in the table.
    if (data.find('\0') != std::string_view::npos) {
        if (rows) Violation("data with a NUL byte was read", -1);
        if (error.empty()) Violation("refused without a message", -1);
        if (table.StoredRowCount() != 0) Violation("refused data filled cells", -1);
        return 0;
    }
    if (!rows) Violation("text data was refused", -1);
    if (!error.empty()) Violation("success with an error message", -1);

    // Expected rows are the '\n' count plus one for an unterminated last line: "a\nb" gives 2,
    // "a\n" gives 1, empty data gives 0.
    int64_t lines = 0;
    for (char c : data) lines += c == '\n';
    if (!data.empty() && data.back() != '\n') ++lines;
    if (*rows != lines) Violation("row count differs from the line count", *rows);

    // Splits the data into lines the same way as the count above, so that the nth line is checked
    // against table row n, starting at row 1.
    int32_t row = 0;
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t end = data.find('\n', pos);
        if (end == std::string_view::npos) end = data.size();
        std::string_view line = data.substr(pos, end - pos);
        pos = end + 1;
        // Only one closing CR is dropped, so "x\r\r" is expected back as "x\r".
        if (line.ends_with('\r')) line.remove_suffix(1);
        ++row;
        const std::string& date = table.Cell(0, row);
        const std::string& value = table.Cell(1, row);
        const bool hasTab = line.find('\t') != std::string_view::npos;
        if (date.find('\t') != std::string::npos) Violation("TAB in the date cell", row);
        // The first TAB ends the date cell; any later TABs must stay in the value cell.
        const std::string joined = hasTab ? date + '\t' + value : date;
        if (joined != line) Violation("cells do not give the line back", row);
        if (!hasTab && !value.empty()) Violation("value cell of a line without TAB", row);
    }
    // Row 0 is never written; the lines fill rows 1..n.
    if (!table.Cell(0, 0).empty() || !table.Cell(1, 0).empty()) {
        Violation("header row written", 0);
    }
    // The row after the last line must stay empty, so no phantom row follows the data.
    if (!table.Cell(0, row + 1).empty() || !table.Cell(1, row + 1).empty()) {
        Violation("cells written after the last line", row + 1);
    }
    return 0;
}
