#pragma once

#include <QSize>
#include <QString>
#include <memory>
#include <optional>

#include "calc/run/run_record.h"
#include "files/file_result.h"
#include "text/regional_settings.h"

namespace torv {

/// The size of a picture of the Forecast view unless one is asked for; a PDF
/// without a size is an A4 landscape page.
inline constexpr QSize kForecastPictureSize{1200, 700};

/// The Forecast view of a run, history fit included, drawn by the same code
/// as the chart window's and written as PNG, SVG or PDF by the file's
/// extension. Needs a QApplication (any platform, offscreen will do). The
/// file is replaced only when the whole picture is written; refused with the
/// message of what failed.
files::Result<files::Done> WriteForecastPicture(std::shared_ptr<const RunRecord> record,
                                                const RegionalSettings& settings,
                                                const QString& path,
                                                std::optional<QSize> size = std::nullopt);

}  // namespace torv
