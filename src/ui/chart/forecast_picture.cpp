/*
 * Renders a run's forecast chart off screen into an image file of the given size, with the history
 * fit drawn in.
 */
#include "ui/chart/forecast_picture.h"

#include <qcustomplot.h>

#include <atomic>

#include "ui/chart/forecast_plot.h"
#include "ui/chart/history_fit.h"
#include "ui/chart/plot_image.h"

namespace torv {

std::optional<QString> WriteForecastPicture(std::shared_ptr<const RunRecord> record,
                                            const QString& path, QSize size) {
    // An unknown extension is reported before any plotting work is done.
    if (!ImageFormatOfPath(path)) return UnknownImageFormatMessage(path);
    QCustomPlot plot;
    plot.resize(size);
    ForecastPlot forecast(&plot);
    const std::atomic<bool> never{false};
    // The fit reads `*record` before the pointer is moved into the plot; its cancel flag is never
    // set, so nothing here stops it midway.
    const std::optional<HistoryFit> fit = ComputeHistoryFit(*record, never);
    forecast.setRecord(std::move(record));
    forecast.setHistoryFit(*fit);
    return SavePlotImage(plot, path, size);
}

}  // namespace torv
