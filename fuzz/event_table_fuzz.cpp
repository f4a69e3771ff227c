// Checks ReadEventTable, the window's importer of tables of events. The first
// input byte picks the regional settings (0: Russian, dd.MM.yyyy and the
// decimal comma; 1: American, M/d/yyyy, a 12-hour clock and the decimal
// point; 2: ISO, yyyy-MM-dd); the rest is the file.
// - nothing but a result comes out: no exception, no crash;
// - a refusal carries a message;
// - an accepted table has 1..20000 rows whose texts the run reads back:
//   each date converts in the settings, each value converts to a finite
//   double whose shortest text it is;
// - the accepted rows, written out again as a quoted CSV, import to the very
//   same rows.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "calc/base/errors.h"
#include "calc/base/run_limits.h"
#include "files/import/event_table.h"
#include "text/text_conversions.h"

namespace {

[[noreturn]] void Violation(const char* what, std::size_t row) {
    std::fprintf(stderr, "event_table_fuzz: %s (row %zu)\n", what, row);
    std::abort();
}

torv::RegionalSettings SettingsFor(uint8_t selector) {
    switch (selector % 3) {
        case 0:
            return {};
        case 1:
            return {.dateSeparator = "/",
                    .timeSeparator = ":",
                    .decimalSeparator = ".",
                    .shortDateFormat = "M/d/yyyy",
                    .longTimeFormat = "h:mm:ss AP",
                    .timeAMString = "AM",
                    .timePMString = "PM"};
        default:
            return {.dateSeparator = "-",
                    .timeSeparator = ":",
                    .decimalSeparator = ",",
                    .shortDateFormat = "yyyy-MM-dd",
                    .longTimeFormat = "HH:mm:ss"};
    }
}

torv::files::Result<torv::files::ImportedEvents> Import(std::string_view bytes,
                                                        const torv::TextContext& context) {
    try {
        return torv::files::ReadEventTable(bytes, context);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unexpected exception: %s\n", e.what());
        Violation("exception escaped", 0);
    } catch (...) {
        Violation("non-standard exception escaped", 0);
    }
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return 0;
    const torv::TextContext context{SettingsFor(bytes[0]), torv::CivilDate{2024, 6, 15}};
    const std::string_view file(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    const auto read = Import(file, context);
    if (!read) {
        if (read.error().empty()) Violation("refused without a message", 0);
        return 0;
    }
    const auto& rows = read->rows;
    if (rows.empty() || rows.size() > static_cast<std::size_t>(torv::kInputCapacity)) {
        Violation("row count outside 1..capacity", rows.size());
    }
    std::string again;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        try {
            (void)torv::ParseDateText(rows[i].date, context.settings, context.today);
            const auto value =
                static_cast<double>(torv::ParseNumberText(rows[i].value, context.settings));
            if (!std::isfinite(value)) Violation("value beyond the double range", i + 1);
            if (torv::ShortestNumberText(value, context.settings) != rows[i].value) {
                Violation("value text is not the shortest", i + 1);
            }
        } catch (const torv::ConvertError&) {
            Violation("a cell the run cannot read", i + 1);
        }
        again += Quoted(rows[i].date) + ";" + Quoted(rows[i].value) + "\n";
    }
    const auto reread = Import(again, context);
    if (!reread) {
        std::fprintf(stderr, "%s\n", reread.error().c_str());
        Violation("own rows refused", 0);
    }
    if (reread->rows.size() != rows.size()) Violation("own rows read back in another number", 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (reread->rows[i].date != rows[i].date || reread->rows[i].value != rows[i].value) {
            Violation("own row read back otherwise", i + 1);
        }
    }
    return 0;
}
