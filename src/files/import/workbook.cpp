/*
 * Tells a workbook from a text file by its leading bytes and hands a ZIP workbook to the reader
 * for its format, chosen by the part it contains. ChosenSheet picks a sheet index, by name or by
 * visibility, for those readers.
 */
#include "files/import/workbook.h"

#include "files/file_messages.h"
#include "files/import/zip_entries.h"

namespace torv::files {
namespace {

constexpr std::string_view kZipSignature = "PK\x03\x04";
constexpr std::string_view kCompoundSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

}  // namespace

bool LooksLikeWorkbook(std::string_view bytes) {
    return bytes.starts_with(kZipSignature) || bytes.starts_with(kCompoundSignature);
}

Result<WorkbookTable> ReadWorkbook(std::string_view bytes, std::string_view sheet) {
    // A file that starts with the second signature is refused, with advice to save it again.
    if (bytes.starts_with(kCompoundSignature)) {
        return Failure{
            "это книга в старом формате Excel (.xls) или книга, защищенная паролем; сохраните "
            "ее без пароля в формате .xlsx или .ods либо как текст CSV"};
    }
    auto zip = ZipEntries::Open(bytes);
    if (!zip) return Failure{zip.error()};
    // An archive that holds both parts is read as .xlsx.
    if (zip->has("xl/workbook.xml")) return detail::ReadXlsx(*zip, sheet);
    if (zip->has("content.xml")) return detail::ReadOds(*zip, sheet);
    return Failure{"это архив ZIP, но не книга .xlsx или .ods"};
}

namespace detail {

Result<std::size_t> ChosenSheet(const std::vector<std::string>& sheets,
                                const std::vector<bool>& visible, std::string_view wanted) {
    if (sheets.empty()) return Failure{"в книге нет ни одного листа"};
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // With no name wanted, the first visible sheet is taken; visible must be as long as
        // sheets.
        if (wanted.empty() ? visible[i] : sheets[i] == wanted) return i;
    }
    // When no sheet is visible, the first one is taken.
    if (wanted.empty()) return std::size_t{0};
    std::vector<std::string> names(sheets.size());
    for (std::size_t i = 0; i < sheets.size() && i < kListedAtMost; ++i) {
        names[i] = QuotedInMessage(sheets[i]);
    }
    return Failure{"в книге нет листа " + QuotedInMessage(wanted) +
                   "; листы книги: " + ListInMessage(names, nouns::kSheet, ", ")};
}

}  // namespace detail
}  // namespace torv::files
