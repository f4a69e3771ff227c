#include "plot_output.h"

namespace torv::cli {

// Built without the Qt front end (TORV_BUILD_UI=OFF): there is nothing to
// draw with.
files::Result<files::Done> WritePlotFile(std::shared_ptr<const RunRecord>, const RegionalSettings&,
                                         const std::string&, std::optional<std::pair<int, int>>) {
    return files::Failure{
        "эта сборка torv-cli не рисует графики: она собрана без Qt (TORV_BUILD_UI=OFF)"};
}

files::Result<files::Done> WriteReportFile(std::shared_ptr<const RunRecord>,
                                           const RegionalSettings&, const files::RunFacts&,
                                           const std::string&) {
    return files::Failure{
        "эта сборка torv-cli не пишет отчеты: она собрана без Qt (TORV_BUILD_UI=OFF)"};
}

}  // namespace torv::cli
