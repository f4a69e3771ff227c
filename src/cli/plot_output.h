#pragma once

#include <memory>
#include <optional>
#include <string>

#include "calc/run/run_record.h"
#include "calc/text/regional_settings.h"

namespace torv::cli {

/// --plot: the Forecast view of a run, drawn by the chart window's own code,
/// as PNG, SVG or PDF by the file's extension, `width` x `height` pixels. Qt
/// is started on its offscreen platform for the call when the process has
/// not started it, so no display is needed. The file is replaced only when
/// the whole picture is written; returns the message of what failed.
std::optional<std::string> WritePlotFile(std::shared_ptr<const RunRecord> record,
                                         const RegionalSettings& settings, const std::string& path,
                                         int width, int height);

}  // namespace torv::cli
