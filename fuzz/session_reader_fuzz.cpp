// Checks SessionFromJson, the reader of saved sessions, on any bytes:
// - nothing but a result comes out: no exception, no crash;
// - a refusal carries a message;
// - an accepted session has its rows in increasing order from row 1 and
//   survives SessionToJson and back unchanged, text for text;
// - rewriting it into other regional settings throws nothing and keeps its
//   rows where they were.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "files/session_format.h"
#include "files/session_settings.h"

namespace {

[[noreturn]] void Violation(const char* what) {
    std::fprintf(stderr, "session_reader_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(bytes), size);
    try {
        const auto read = torv::files::SessionFromJson(json);
        if (!read) {
            if (read.error().empty()) Violation("refused without a message");
            return 0;
        }
        int64_t previous = 0;
        for (const auto& row : read->rows) {
            if (row.row <= previous) Violation("rows out of order");
            previous = row.row;
        }
        const auto again = torv::files::SessionFromJson(torv::files::SessionToJson(*read));
        if (!again) Violation("own document refused");
        if (*read != *again) Violation("own document read back otherwise");

        const torv::RegionalSettings other{.dateSeparator = "/",
                                           .timeSeparator = ":",
                                           .decimalSeparator = ".",
                                           .shortDateFormat = "M/d/yy",
                                           .longTimeFormat = "h:mm AP"};
        const auto rewritten =
            torv::files::InCurrentSettings(*read, other, torv::CivilDate{2024, 6, 15});
        if (rewritten.rows.size() != read->rows.size()) Violation("rows lost in the rewriting");
        for (std::size_t i = 0; i < rewritten.rows.size(); ++i) {
            if (rewritten.rows[i].row != read->rows[i].row) Violation("row moved in the rewriting");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unexpected exception: %s\n", e.what());
        Violation("exception escaped");
    } catch (...) {
        Violation("non-standard exception escaped");
    }
    return 0;
}
