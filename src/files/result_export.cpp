#include "files/result_export.h"

#include "files/atomic_file.h"
#include "files/path_text.h"
#include "files/result_csv.h"
#include "files/result_ics.h"
#include "files/result_xlsx.h"
#include "text/letter_case.h"
#include "text/table_headers.h"

namespace torv::files {

// The result headers are copied from the window's table headers, while the input headers are fixed
// texts.
ExportHeaders WindowExportHeaders() {
    return {{std::string(kResultHeaders[0]), std::string(kResultHeaders[1]),
             std::string(kResultHeaders[2])},
            {"Дата", "Значение"}};
}

std::optional<ExportFormat> ExportFormatOf(const std::filesystem::path& path) {
    // The extension is lowercased, so ".CSV" and ".Csv" choose CSV as well.
    const std::string extension = ToLowerText(PathText(path.extension()));
    if (extension == ".csv") return ExportFormat::Csv;
    if (extension == ".xlsx") return ExportFormat::Xlsx;
    if (extension == ".ics") return ExportFormat::Ics;
    return std::nullopt;
}

Result<Done> ExportResults(const RunRecord& record, const ExportHeaders& headers,
                           const RegionalSettings& settings, const RunFacts& facts,
                           const std::filesystem::path& path) {
    const auto format = ExportFormatOf(path);
    if (!format) {
        return Failure{
            "Результаты экспортируются в файлы .csv, .xlsx и .ics (календарь): выберите имя "
            "файла с одним из этих расширений"};
    }
    // CSV and calendar output are built whole in memory and then written in one atomic step.
    if (*format == ExportFormat::Csv) {
        return WriteFileAtomically(path, ResultsCsv(record, headers, settings));
    }
    if (*format == ExportFormat::Ics) {
        return WriteFileAtomically(path, ResultsIcs(record, settings, facts));
    }
    // libxlsxwriter writes a file by its name, so the workbook is written to the temporary path
    // the callback receives.
    return WriteFileAtomicallyByPath(path, [&](const std::filesystem::path& temporary) {
        return WriteResultsXlsx(record, headers, settings, facts, temporary);
    });
}

}  // namespace torv::files
