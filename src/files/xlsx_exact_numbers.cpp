/*
 * Rewrites the number cells of an XLSX workbook already on disk, giving each the shortest digits
 * that read back to its double. WriteExactNumbers opens the archive with libzip and reads each
 * worksheet in turn. Patched replaces each <v> text against the expected list, and the patched XML
 * is swapped in. The archive is rewritten only when every sheet patches, since any early return
 * discards it.
 */
#include "files/xlsx_exact_numbers.h"

#include <zip.h>

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/path_text.h"

namespace torv::files {

Failure WorkbookNotWritten(const std::string& what) {
    return Failure{"Не удалось записать книгу Excel: " + what};
}

namespace {

/// A cell reference such as B12.
std::string CellReference(uint32_t row, uint16_t col) {
    std::string letters;
    // Letters in bijective base 26: column 27 gives c = 28, the letter B, then c = 1, the letter
    // A, so AB; with row 11 the result is AB12.
    for (int c = col + 1; c > 0; c = (c - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    }
    return letters + std::to_string(row + 1);
}

/// The shortest digits of a double in the XML Schema notation XLSX uses.
std::string ExactDigits(double value) {
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back to the same double; the
    // exponent marker is then upper-cased, so 1e+20 becomes 1E+20.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    if (const auto e = text.find('e'); e != std::string::npos) text[e] = 'E';
    return text;
}

/// The worksheet XML with the <v> of each number cell (one without a t=
/// attribute) replaced by the exact digits of the next listed number.
std::optional<std::string> Patched(std::string_view xml, const std::vector<XlsxNumber>& numbers) {
    std::string out;
    out.reserve(xml.size() + xml.size() / 8);
    std::size_t pos = 0;
    std::size_t next = 0;
    for (;;) {
        const std::size_t cell = xml.find("<c r=\"", pos);
        if (cell == std::string_view::npos) break;
        const std::size_t tagEnd = xml.find('>', cell);
        if (tagEnd == std::string_view::npos) return std::nullopt;
        const std::string_view tag = xml.substr(cell, tagEnd - cell);
        // Cells with a type attribute, which are not numbers, and self-closing empty cells are
        // copied unchanged.
        if (tag.find(" t=\"") != std::string_view::npos || tag.ends_with("/")) {
            out.append(xml.substr(pos, tagEnd + 1 - pos));
            pos = tagEnd + 1;
            continue;
        }
        const std::size_t refEnd = xml.find('"', cell + 6);
        const std::string_view ref = xml.substr(cell + 6, refEnd - cell - 6);
        const std::size_t valueStart = xml.find("<v>", tagEnd);
        const std::size_t valueEnd = xml.find("</v>", tagEnd);
        const std::size_t cellEnd = xml.find("</c>", tagEnd);
        // Every number cell must match the next listed number by reference and hold its <v> before
        // </c>; any mismatch means the sheet differs from the list and nothing is patched.
        if (next >= numbers.size() || valueStart == std::string_view::npos ||
            valueEnd == std::string_view::npos || valueEnd > cellEnd ||
            ref != CellReference(numbers[next].row, numbers[next].col)) {
            return std::nullopt;
        }
        // Copies through <v>, writes the new digits, and resumes at </v>, dropping the old digits.
        out.append(xml.substr(pos, valueStart + 3 - pos));
        out += ExactDigits(numbers[next].value);
        ++next;
        pos = valueEnd;
    }
    // Listed numbers left over also mean the sheet differs from the list.
    if (next != numbers.size()) return std::nullopt;
    out.append(xml.substr(pos));
    return out;
}

struct ArchiveCloser {
    // Discards rather than closes, so an archive dropped by an early return leaves the file
    // untouched.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

}  // namespace

Result<Done> WriteExactNumbers(const std::filesystem::path& workbook,
                               const std::vector<std::vector<XlsxNumber>>& sheets) {
    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(PathText(workbook).c_str(), 0, &error));
    if (!archive) return WorkbookNotWritten("не открывается записанный файл");
    // The new texts must live until the archive is closed.
    std::vector<std::string> texts;
    // Reserved for all sheets so push_back never reallocates and the buffers handed to libzip stay
    // where they are.
    texts.reserve(sheets.size());
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string name = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(archive.get(), name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            !(stat.valid & ZIP_STAT_INDEX)) {
            return WorkbookNotWritten("в книге нет листа " + std::to_string(i + 1));
        }
        std::string xml(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive.get(), stat.index, 0);
        if (!file) return WorkbookNotWritten("не читается лист " + std::to_string(i + 1));
        const zip_int64_t got = zip_fread(file, xml.data(), stat.size);
        zip_fclose(file);
        if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
            return WorkbookNotWritten("не читается лист " + std::to_string(i + 1));
        }
        auto patched = Patched(xml, sheets[i]);
        if (!patched)
            return WorkbookNotWritten("лист " + std::to_string(i + 1) +
                                      " записан не так, как ожидалось");
        texts.push_back(std::move(*patched));
        // With freep 0, libzip does not own the buffer; it reads it at zip_close.
        zip_source_t* source =
            zip_source_buffer(archive.get(), texts.back().data(), texts.back().size(), 0);
        if (!source) return WorkbookNotWritten("недостаточно памяти");
        if (zip_file_replace(archive.get(), stat.index, source, 0) != 0) {
            // A failed replace leaves the source with the caller, so it is freed here.
            zip_source_free(source);
            return WorkbookNotWritten("не заменяется лист " + std::to_string(i + 1));
        }
    }
    // Released first so the closer does not discard it again; when zip_close fails the archive
    // stays open and is discarded here.
    zip_t* open = archive.release();
    if (zip_close(open) != 0) {
        zip_discard(open);
        return WorkbookNotWritten("не записывается файл");
    }
    return Done{};
}

}  // namespace torv::files
