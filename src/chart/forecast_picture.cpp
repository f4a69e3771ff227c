/*
 * Draws a run's Forecast view off screen with the same ForecastPlot the window uses and saves it
 * through SavePlotImage. The format comes from the path's extension and the size from the caller,
 * or else from the format.
 */
#include "chart/forecast_picture.h"

#include <qcustomplot.h>

#include <atomic>

#include "chart/forecast_plot.h"
#include "chart/history_fit.h"
#include "chart/plot_image.h"

namespace torv {

files::Result<files::Done> WriteForecastPicture(std::shared_ptr<const RunRecord> record,
                                                const RegionalSettings& settings,
                                                const QString& path, std::optional<QSize> asked) {
    const std::optional<ImageFormat> format = ImageFormatOfPath(path);
    // An unknown extension is refused before anything is drawn.
    if (!format) return files::Failure{UnknownImageFormatMessage(path).toStdString()};
    const QSize size = asked                         ? *asked
                       : *format == ImageFormat::Pdf ? kA4LandscapePoints
                                                     : kForecastPictureSize;
    QCustomPlot plot;
    plot.resize(size);
    ForecastPlot forecast(&plot, settings);
    const std::atomic<bool> never{false};
    // The cancel flag is never set, so the fit runs to its end here, before the record is moved
    // into the plot.
    const std::optional<HistoryFit> fit = ComputeHistoryFit(*record, never);
    forecast.setRecord(std::move(record));
    // The fit must follow setRecord, which clears the fit graph and marks it as still being
    // computed.
    forecast.setHistoryFit(*fit);
    return SavePlotImage(plot, path, size);
}

}  // namespace torv
