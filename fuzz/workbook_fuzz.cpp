// Checks the workbook readers on parts another program may have written
// otherwise. The first input byte picks what the rest is: 0, the content of
// an ODS; 1, the sheet of an XLSX; 2, its shared strings; 3, its styles;
// anything else, the whole file. The parts are packed into a workbook
// around fixed others, so that the fuzzer works on the XML rather than on
// the archive's checksums.
// - nothing but a result comes out: no exception, no crash;
// - a refusal carries a message;
// - a sheet read keeps at most what an import holds, and its dates and
//   times are texts that the importer reads;
// - importing the same bytes gives a result, too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/base/run_limits.h"
#include "files/import/event_table.h"
#include "files/import/event_values.h"
#include "files/import/workbook.h"
#include "support/hostile_files.h"

namespace {

[[noreturn]] void Violation(const char* what) {
    std::fprintf(stderr, "workbook_fuzz: %s\n", what);
    std::abort();
}

constexpr const char* kWorkbook =
    "<workbook><workbookPr/><sheets><sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/>"
    "</sheets></workbook>";
constexpr const char* kRelations =
    "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
constexpr const char* kSheet =
    "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
    "t=\"s\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\" s=\"1\"><v>43529.5</v></c><c r=\"B2\" "
    "s=\"2\"><v>0.25</v></c><c r=\"C2\"><v>1.5</v></c></row></sheetData></worksheet>";
constexpr const char* kStrings = "<sst><si><t>Дата</t></si><si><t>Время</t></si></sst>";
constexpr const char* kStyles =
    "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"dd.mm.yyyy\"/></numFmts>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"21\"/></cellXfs>"
    "</styleSheet>";

std::string Workbook(uint8_t kind, std::string_view part) {
    using torv::testing::ZipArchive;
    const std::string given(part);
    switch (kind) {
        case 0:
            return ZipArchive({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                               {"content.xml", given}});
        case 1:
        case 2:
        case 3:
            return ZipArchive({{"xl/workbook.xml", kWorkbook},
                               {"xl/_rels/workbook.xml.rels", kRelations},
                               {"xl/worksheets/sheet1.xml", kind == 1 ? given : kSheet},
                               {"xl/sharedStrings.xml", kind == 2 ? given : kStrings},
                               {"xl/styles.xml", kind == 3 ? given : kStyles}});
        default:
            return std::string(part);
    }
}

bool IsTimeText(const std::string& text) {
    return text.size() == 8 && text[2] == ':' && text[5] == ':';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return 0;
    const std::string file =
        Workbook(bytes[0], std::string_view(reinterpret_cast<const char*>(bytes) + 1, size - 1));
    const torv::TextContext context{{}, torv::CivilDate{2024, 6, 15}};
    try {
        const auto read = torv::files::ReadWorkbook(file, "");
        if (!read) {
            if (read.error().empty()) Violation("refused without a message");
        } else {
            const auto& table = read->table;
            if (table.rows.size() != table.lines.size()) Violation("rows and lines disagree");
            if (table.rows.size() >
                static_cast<std::size_t>(torv::kInputCapacity + torv::files::kHeaderRowsAtMost)) {
                Violation("more rows kept than an import holds");
            }
            if (table.rowCount < static_cast<int64_t>(table.rows.size())) {
                Violation("fewer rows counted than kept");
            }
            for (const auto& row : table.rows) {
                if (row.size() > torv::files::kColumnsAtMost) Violation("too many columns kept");
                for (const auto& cell : row) {
                    if (cell.text.size() > torv::files::kCellTextAtMost) {
                        Violation("a cell's text beyond its cap");
                    }
                    if (cell.kind == torv::files::CellKind::Date &&
                        !torv::files::ReadEventDate(cell.text, context)) {
                        Violation("a date cell the importer cannot read");
                    }
                    if (cell.kind == torv::files::CellKind::Time && !IsTimeText(cell.text)) {
                        Violation("a time cell that is no time of day");
                    }
                }
            }
        }
        const auto imported = torv::files::ReadEventTable(file, context);
        if (!imported && imported.error().empty()) Violation("import refused without a message");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unexpected exception: %s\n", e.what());
        Violation("exception escaped");
    } catch (...) {
        Violation("non-standard exception escaped");
    }
    return 0;
}
