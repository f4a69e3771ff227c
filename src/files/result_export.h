#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "calc/run/run_record.h"
#include "files/file_result.h"
#include "files/run_facts.h"
#include "text/regional_settings.h"

namespace torv::files {

/// The column names of an export.
struct ExportHeaders {
    std::array<std::string, 3> result;
    std::array<std::string, 2> input;
};
/// Those the window's result table shows; the input rows as «Дата» and
/// «Значение» (the window's input headers are prompts).
ExportHeaders WindowExportHeaders();

enum class ExportFormat { Csv, Xlsx, Ics };

/// The format a file name asks for by its extension (any case), or none.
std::optional<ExportFormat> ExportFormatOf(const std::filesystem::path& path);

/// Writes a run's results to `path` (atomically) in the format its
/// extension names, dates and numbers in `settings`: see ResultsCsv,
/// WriteResultsXlsx and ResultsIcs.
Result<Done> ExportResults(const RunRecord& record, const ExportHeaders& headers,
                           const RegionalSettings& settings, const RunFacts& facts,
                           const std::filesystem::path& path);

}  // namespace torv::files
