/*
 * Opens a file's bytes as a table: they are read as a workbook when they start like one and as
 * text otherwise, and OpenedTable records how the cells were read.
 */
#include "files/import/opened_table.h"

#include "files/import/workbook.h"

namespace torv::files {

Result<OpenedTable> OpenTable(std::string_view bytes, const SourceReading& reading) {
    const std::string notImported(kTableNotImported);
    OpenedTable source;
    if (LooksLikeWorkbook(bytes)) {
        auto workbook = ReadWorkbook(bytes, reading.sheet);
        // Both readers' messages get the kTableNotImported prefix, so every refusal starts the
        // same way.
        if (!workbook) return Failure{notImported + workbook.error()};
        source.workbook = true;
        WorkbookTable& book = workbook.value();
        source.table = std::move(book.table);
        source.sheets = std::move(book.sheets);
        source.sheet = book.sheet;
        return source;
    }
    auto text = ReadTextTable(bytes, reading.text);
    if (!text) return Failure{notImported + text.error()};
    source.table = std::move(text.value().table);
    source.encoding = text->encoding;
    source.separator = text->separator;
    return source;
}

}  // namespace torv::files
