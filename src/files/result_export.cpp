#include "files/result_export.h"

#include "calc/text/letter_case.h"
#include "files/atomic_file.h"
#include "files/result_csv.h"
#include "files/result_xlsx.h"

namespace torv::files {

ExportHeaders ExportHeadersOf(const RunSession& session) {
    const CellTable& result = session.ResultTable();
    const CellTable& input = session.InputTable();
    return {{result.Cell(0, 0), result.Cell(1, 0), result.Cell(2, 0)},
            {input.Cell(0, 0), input.Cell(1, 0)}};
}

std::optional<ExportFormat> ExportFormatOf(const std::filesystem::path& path) {
    const std::string extension = ToLowerText(path.extension().string());
    if (extension == ".csv") return ExportFormat::Csv;
    if (extension == ".xlsx") return ExportFormat::Xlsx;
    return std::nullopt;
}

Result<Done> ExportResults(const RunRecord& record, const ExportHeaders& headers,
                           const std::filesystem::path& path) {
    const auto format = ExportFormatOf(path);
    if (!format) {
        return Failure{
            "Результаты экспортируются в файлы .csv и .xlsx: выберите имя файла с одним "
            "из этих расширений"};
    }
    if (*format == ExportFormat::Csv) return WriteFileAtomically(path, ResultsCsv(record, headers));
    return WriteFileAtomically(path, [&](const std::filesystem::path& temporary) {
        return WriteResultsXlsx(record, headers, temporary);
    });
}

}  // namespace torv::files
