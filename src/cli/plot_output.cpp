#include "plot_output.h"

#include <QApplication>
#include <memory>

#include "chart/forecast_picture.h"

namespace torv::cli {

namespace {

/// Qt's own messages (fonts, the platform) would mix with the run's output
/// on standard error; the picture's outcome is reported by its return value.
void DropQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

std::optional<std::string> WritePlotFile(std::shared_ptr<const RunRecord> record,
                                         const RegionalSettings& settings, const std::string& path,
                                         int width, int height) {
    const QtMessageHandler previous = qInstallMessageHandler(DropQtMessage);
    std::unique_ptr<QApplication> application;
    // The arguments live as long as the application, which may keep them.
    char program[] = "torv-cli";
    char platformFlag[] = "-platform";
    char offscreen[] = "offscreen";
    char* argv[] = {program, platformFlag, offscreen, nullptr};
    int argc = 3;
    if (!QCoreApplication::instance()) application = std::make_unique<QApplication>(argc, argv);
    const std::optional<QString> failure = WriteForecastPicture(
        std::move(record), settings, QString::fromStdString(path), QSize(width, height));
    application.reset();
    qInstallMessageHandler(previous);
    if (failure) return failure->toStdString();
    return std::nullopt;
}

}  // namespace torv::cli
