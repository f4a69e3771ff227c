#include "plot_output.h"

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

#include "chart/forecast_picture.h"
#include "platform/toolkit_names.h"
#include "report/run_report.h"

namespace torv::cli {

namespace {

/// Qt's own messages (fonts, the platform) would mix with the run's output
/// on standard error; the picture's outcome is reported by its return value.
void DropQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

/// Runs `draw` with a QApplication on a platform that needs no display
/// when the process has none.
std::optional<std::string> WithQt(const std::function<std::optional<QString>()>& draw) {
    const QtMessageHandler previous = qInstallMessageHandler(DropQtMessage);
    std::unique_ptr<QApplication> application;
    // The arguments live as long as the application, which may keep them.
    char program[] = "torv-cli";
    char platformFlag[] = "-platform";
    std::string plugin = platform::HeadlessPlatformName();
    char* argv[] = {program, platformFlag, plugin.data(), nullptr};
    int argc = 3;
    if (!QCoreApplication::instance()) application = std::make_unique<QApplication>(argc, argv);
    const std::optional<QString> failure = draw();
    application.reset();
    qInstallMessageHandler(previous);
    if (failure) return failure->toStdString();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> WritePlotFile(std::shared_ptr<const RunRecord> record,
                                         const RegionalSettings& settings, const std::string& path,
                                         std::optional<std::pair<int, int>> size) {
    return WithQt([&] {
        return WriteForecastPicture(
            std::move(record), settings, QString::fromStdString(path),
            size ? std::optional<QSize>(QSize(size->first, size->second)) : std::nullopt);
    });
}

std::optional<std::string> WriteReportFile(std::shared_ptr<const RunRecord> record,
                                           const RegionalSettings& settings,
                                           const files::RunFacts& facts, const std::string& path) {
    return WithQt([&] {
        return WriteRunReportPdf(QString::fromStdString(path), std::move(record), settings, facts);
    });
}

}  // namespace torv::cli
