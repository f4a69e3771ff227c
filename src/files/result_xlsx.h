#pragma once

#include <filesystem>

#include "calc/run/run_record.h"
#include "files/file_result.h"
#include "files/result_export.h"
#include "files/run_facts.h"

namespace torv::files {

/// A workbook of a run for a spreadsheet: the result table on the first
/// sheet, each event's 20 level values on the second, the input rows as the
/// run read them on the third. Dates are date-time values with a date format
/// (a spreadsheet counts days from 30 December 1899, as the run does), other
/// values numbers, all of them the run's doubles bit for bit. Writes `path`
/// directly: ExportResults makes that atomic.
Result<Done> WriteResultsXlsx(const RunRecord& record, const ExportHeaders& headers,
                              const RegionalSettings& settings, const RunFacts& facts,
                              const std::filesystem::path& path);

}  // namespace torv::files
