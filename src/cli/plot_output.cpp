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
files::Result<files::Done> WithQt(const std::function<files::Result<files::Done>()>& draw) {
    const QtMessageHandler previous = qInstallMessageHandler(DropQtMessage);
    std::unique_ptr<QApplication> application;
    // The arguments live as long as the application, which may keep them.
    char program[] = "torv-cli";
    char platformFlag[] = "-platform";
    std::string plugin = platform::HeadlessPlatformName();
    char* argv[] = {program, platformFlag, plugin.data(), nullptr};
    int argc = 3;
    if (!QCoreApplication::instance()) application = std::make_unique<QApplication>(argc, argv);
    files::Result<files::Done> drawn = draw();
    application.reset();
    qInstallMessageHandler(previous);
    return drawn;
}

}  // namespace

files::Result<files::Done> WritePlotFile(std::shared_ptr<const RunRecord> record,
                                         const RegionalSettings& settings, const std::string& path,
                                         std::optional<std::pair<int, int>> size) {
    return WithQt([&] {
        return WriteForecastPicture(
            std::move(record), settings, QString::fromStdString(path),
            size ? std::optional<QSize>(QSize(size->first, size->second)) : std::nullopt);
    });
}

files::Result<files::Done> WriteReportFile(std::shared_ptr<const RunRecord> record,
                                           const RegionalSettings& settings,
                                           const files::RunFacts& facts, const std::string& path) {
    return WithQt([&] {
        return WriteRunReportPdf(QString::fromStdString(path), std::move(record), settings, facts);
    });
}

}  // namespace torv::cli
