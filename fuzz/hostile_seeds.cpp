// Writes the hostile files of tests/support/hostile_files.h, cut to what a
// fuzz input holds, into the corpora of the workbook and session targets:
//   hostile_seeds OUT   (OUT/<target>/corpus/hostile-*)
// scripts/fuzz.sh runs it before the fuzzers, so that they start from the
// shapes that once cost minutes and gigabytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/hostile_files.h"

namespace {

namespace fs = std::filesystem;
using namespace torv::testing;

/// What workbook_fuzz reads: its first byte chooses the part the rest is.
enum WorkbookSeed : char { kOdsContent = 0, kSheet = 1, kWholeFile = 4 };

std::string Seed(WorkbookSeed kind, const std::string& part) {
    return std::string(1, kind) + part;
}

std::string Sheet(const std::string& rows) {
    return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hostile_seeds OUT\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::string repeated;
    for (int i = 0; i < 50; ++i) repeated += XlsxDataRow("2");
    const std::vector<std::pair<std::string, std::string>> workbook = {
        {"merges", Seed(kWholeFile, MergesOverRows("2"))},
        {"header-repeated", Seed(kWholeFile, LongMergedHeader(1000, "2"))},
        {"header-ordered", Seed(kWholeFile, LongMergedHeader(100, nullptr))},
        {"nested-xlsx", Seed(kWholeFile, NestedXlsx(1'000'000))},
        {"nested-ods", Seed(kWholeFile, NestedOds(1'000'000))},
        {"row-overflow", Seed(kWholeFile, RowNumberOverflow("9223372036854775807"))},
        {"row-last", Seed(kWholeFile, RowNumberOverflow("2147483647"))},
        {"sheet-repeated-rows",
         Seed(kSheet, "<worksheet><sheetData>" + repeated +
                          "</sheetData><mergeCells><mergeCell ref=\"A1:AMJ10\"/></mergeCells>"
                          "</worksheet>")},
        {"sheet-nested", Seed(kSheet, Sheet(Nested("<a>", "</a>", 300)))},
        {"sheet-overflow",
         Seed(kSheet, Sheet(XlsxDataRow("9223372036854775807") + XlsxDataRow(nullptr)))},
        {"ods-nested", Seed(kOdsContent, Nested("<p>", "</p>", 300))},
    };
    const std::vector<std::pair<std::string, std::string>> sessions = {
        {"brackets", Brackets(60000)},
        {"rows-brackets", "{\"rows\":" + Brackets(60000)},
    };
    for (const auto& [target, seeds] :
         {std::pair{"workbook_fuzz", workbook}, std::pair{"session_reader_fuzz", sessions}}) {
        const fs::path folder = out / target / "corpus";
        fs::create_directories(folder);
        for (const auto& [name, bytes] : seeds) {
            std::ofstream(folder / ("hostile-" + name), std::ios::binary) << bytes;
        }
    }
    return 0;
}
