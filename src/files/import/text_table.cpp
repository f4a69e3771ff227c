/*
 * Decodes a file's bytes and settles the separator, then turns each CSV record into a row of Text
 * cells. It asks the record reader to stop once the table is too large, and records the line the
 * records could not be read at.
 */
#include "files/import/text_table.h"

#include "files/import/csv_records.h"

namespace torv::files {

Result<TextTable> ReadTextTable(std::string_view bytes, const TextReading& reading) {
    Result<DecodedText> decoded =
        reading.encoding ? DecodeTextAs(bytes, *reading.encoding) : DecodeText(bytes);
    if (!decoded) return Failure{decoded.error()};
    const std::string& text = decoded->utf8;
    // The check runs on the decoded text, so a UTF-16 file, whose raw bytes contain zeros, still
    // passes.
    if (text.find('\0') != std::string::npos) {
        return Failure{"это не текстовый файл (в нем есть нулевые байты)"};
    }
    TextTable table;
    table.encoding = decoded->encoding;
    table.separator = reading.separator != 0 ? reading.separator : DetectSeparator(text);
    if (table.separator == 0) {
        return Failure{
            "в ней не найдено двух столбцов, даты и значения, разделенных табуляцией, точкой с "
            "запятой или запятой"};
    }
    const auto syntax = ReadCsvRecords(text, table.separator, [&](const CsvRecord& record) {
        // A record wider than kColumnsAtMost refuses the whole table, and the callback returns
        // false.
        if (record.fields.size() > kColumnsAtMost) {
            table.table.tooLarge = true;
            return false;
        }
        std::vector<FileCell> cells;
        cells.reserve(record.fields.size());
        for (const std::string& field : record.fields) {
            cells.push_back({CellKind::Text, field.substr(0, kCellTextAtMost)});
        }
        table.table.add(std::move(cells), record.line);
        return !table.table.tooLarge;
    });
    if (table.table.tooLarge) return Failure{kTableTooLarge};
    // A syntax problem does not fail the read: the rows already added stay, and the line is kept
    // for the events to report.
    if (syntax) table.table.unreadable = FileCells::Unreadable{syntax->line, syntax->what};
    return table;
}

}  // namespace torv::files
