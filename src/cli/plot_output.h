#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "calc/run/run_record.h"
#include "files/file_result.h"
#include "files/run_facts.h"
#include "text/regional_settings.h"

namespace torv::cli {

/// --plot: the Forecast view of a run, drawn by the chart window's own code,
/// as PNG, SVG or PDF by the file's extension, `size` pixels (a PDF without
/// a size is an A4 landscape page). Qt is started on its offscreen platform
/// for the call when the process has not started it, so no display is
/// needed. The file is replaced only when the whole picture is written;
/// refused with the message of what failed.
files::Result<files::Done> WritePlotFile(std::shared_ptr<const RunRecord> record,
                                         const RegionalSettings& settings, const std::string& path,
                                         std::optional<std::pair<int, int>> size);

/// --report: the printed report of the run as PDF, as the window prints it.
files::Result<files::Done> WriteReportFile(std::shared_ptr<const RunRecord> record,
                                           const RegionalSettings& settings,
                                           const files::RunFacts& facts, const std::string& path);

}  // namespace torv::cli
