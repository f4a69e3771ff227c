#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "calc/run/run_record.h"
#include "calc/text/regional_settings.h"
#include "files/file_result.h"

namespace torv::files {

/// The column names of an export.
struct ExportHeaders {
    std::array<std::string, 3> result;
    std::array<std::string, 2> input;
};
/// Those the window's tables show.
ExportHeaders WindowExportHeaders();

enum class ExportFormat { Csv, Xlsx };

/// The format a file name asks for by its extension (any case), or none.
std::optional<ExportFormat> ExportFormatOf(const std::filesystem::path& path);

/// Writes a run's results to `path` (atomically) in the format its
/// extension names, dates and numbers in `settings`: see ResultsCsv and
/// WriteResultsXlsx.
Result<Done> ExportResults(const RunRecord& record, const ExportHeaders& headers,
                           const RegionalSettings& settings, const std::filesystem::path& path);

}  // namespace torv::files
