#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "calc/run/run_record.h"
#include "calc/run/run_session.h"
#include "files/file_result.h"

namespace torv::files {

/// The column names of an export: those the window's tables show.
struct ExportHeaders {
    std::array<std::string, 3> result;
    std::array<std::string, 2> input;
};
ExportHeaders ExportHeadersOf(const RunSession& session);

enum class ExportFormat { Csv, Xlsx };

/// The format a file name asks for by its extension (any case), or none.
std::optional<ExportFormat> ExportFormatOf(const std::filesystem::path& path);

/// Writes a run's results to `path` (atomically) in the format its
/// extension names: see ResultsCsv and WriteResultsXlsx.
Result<Done> ExportResults(const RunRecord& record, const ExportHeaders& headers,
                           const std::filesystem::path& path);

}  // namespace torv::files
