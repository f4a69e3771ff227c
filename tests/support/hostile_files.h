#pragma once

// Files made to cost a reader far more than their size: huge merges over
// rows that repeat their number, a long merged header over many rows,
// elements nested millions deep, a session of brackets, row numbers at the
// integer's end, a sparse file of gigabytes. Made here rather than kept as
// blobs; the tests assert their messages, the benchmark measures their
// time and memory through torv-cli, and the fuzz corpus starts from them.

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torv::testing {

/// A ZIP archive of `entries`, deflated, made in memory.
inline std::string ZipArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : entries) {
        zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
        zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE);
    }
    zip_close(zip);
    std::string bytes;
    zip_source_open(buffer);
    char chunk[1 << 16];
    for (zip_int64_t n; (n = zip_source_read(buffer, chunk, sizeof chunk)) > 0;) {
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

/// An .xlsx of one sheet, `sheetXml` the whole sheet part, with shared
/// strings.
inline std::string XlsxWith(std::string sheetXml, std::string sharedStrings = "<sst/>") {
    return ZipArchive(
        {{"[Content_Types].xml", "<Types/>"},
         {"xl/workbook.xml",
          "<workbook><sheets><sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
          "</workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
          "</Relationships>"},
         {"xl/sharedStrings.xml", std::move(sharedStrings)},
         {"xl/worksheets/sheet1.xml", std::move(sheetXml)}});
}

/// An .ods whose content part is `contentXml`.
inline std::string OdsWith(std::string contentXml) {
    return ZipArchive({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                       {"content.xml", std::move(contentXml)}});
}

/// A data row of a sheet: a date serial and a value, numbered `r` or not.
inline std::string XlsxDataRow(const char* r) {
    return std::string("<row") + (r ? std::string(" r=\"") + r + "\"" : "") +
           "><c t=\"n\"><v>43529</v></c><c><v>1</v></c></row>";
}

/// 10,240 merges of the first ten rows and 1,024 columns, over 20,005 rows
/// that all claim to be row `r` (2, say), or numbered in order without it.
inline std::string MergesOverRows(const char* r) {
    std::string sheet =
        "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>Заголовок"
        "</t></is></c></row>";
    for (int i = 0; i < 20005; ++i) sheet += XlsxDataRow(r);
    sheet += "</sheetData><mergeCells>";
    for (int i = 0; i < 10240; ++i) sheet += "<mergeCell ref=\"A1:AMJ10\"/>";
    return XlsxWith(sheet + "</mergeCells></worksheet>");
}

/// A header of 4,096 characters merged across 1,024 columns and ten rows,
/// over `rows` rows; `r` gives every row's number, or nothing for rows
/// numbered one after another.
inline std::string LongMergedHeader(int rows, const char* r) {
    std::string sheet = "<worksheet><sheetData><row r=\"1\"><c t=\"s\"><v>0</v></c></row>";
    for (int i = 0; i < rows; ++i) sheet += XlsxDataRow(r);
    sheet += "</sheetData><mergeCells><mergeCell ref=\"A1:AMJ10\"/></mergeCells></worksheet>";
    return XlsxWith(sheet, "<sst><si><t>" + std::string(4096, 'Z') + "</t></si></sst>");
}

/// `depth` elements nested in each other.
inline std::string Nested(std::string_view open, std::string_view close, std::size_t depth) {
    std::string xml;
    xml.reserve((open.size() + close.size()) * depth);
    for (std::size_t i = 0; i < depth; ++i) xml += open;
    for (std::size_t i = 0; i < depth; ++i) xml += close;
    return xml;
}

/// A sheet whose data nests `depth` elements deep.
inline std::string NestedXlsx(std::size_t depth) {
    return XlsxWith("<worksheet><sheetData>" + Nested("<a>", "</a>", depth) +
                    "</sheetData></worksheet>");
}

/// A spreadsheet's content nesting `depth` elements deep in its table.
inline std::string NestedOds(std::size_t depth) {
    return OdsWith(
        "<office:document-content xmlns:office=\"o\" xmlns:table=\"t\" xmlns:text=\"x\">"
        "<office:body><office:spreadsheet><table:table table:name=\"Лист1\">" +
        Nested("<p>", "</p>", depth) +
        "</table:table></office:spreadsheet></office:body></office:document-content>");
}

/// A session file that is only `size` opening brackets.
inline std::string Brackets(std::size_t size, char first = '[') {
    std::string text(size, '[');
    if (size > 0) text[0] = first;
    return text;
}

/// A row numbered at the end of the integers, then one that follows it.
inline std::string RowNumberOverflow(const char* last) {
    return XlsxWith("<worksheet><sheetData>" + XlsxDataRow(last) + XlsxDataRow(nullptr) +
                    "</sheetData></worksheet>");
}

/// The size of the sparse file, which takes no room on the disk.
inline constexpr std::uint64_t kSparseFileBytes = std::uint64_t{10} << 30;

}  // namespace torv::testing
