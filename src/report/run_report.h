#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "calc/hindcast/hindcast.h"
#include "calc/run/run_record.h"
#include "files/file_result.h"
#include "files/run_facts.h"
#include "text/regional_settings.h"

class QPagedPaintDevice;

namespace torv {

/// The printed report of a run, on A4 pages: the title, the run's
/// parameters, the Forecast chart at the page's width (drawn by the chart
/// window's own code), a line on how to read the third column, and the event
/// table (date, total, last level), continued over as many pages as it takes
/// with its header repeated. When `check` is a check on the history made on
/// the run's rows, a page of it follows: its parameters, the verdict, the
/// table of torv's row and the baselines', and the error diagram. The window
/// prints it and torv-cli writes it as PDF through this one function. Needs
/// a QApplication (offscreen will do).
void PaintRunReport(QPagedPaintDevice& device, std::shared_ptr<const RunRecord> record,
                    const RegionalSettings& settings, const files::RunFacts& facts,
                    const HindcastResult* check = nullptr);

/// The check was made on the rows the run read, in their order.
bool CheckedOnRunRows(const HindcastResult& check, const RunRecord& record);

/// The report as a PDF file, its text selectable and its fonts embedded,
/// written as every file of the program is; the message of what failed.
files::Result<files::Done> WriteRunReportPdf(const QString& path,
                                             std::shared_ptr<const RunRecord> record,
                                             const RegionalSettings& settings,
                                             const files::RunFacts& facts,
                                             const HindcastResult* check = nullptr);

}  // namespace torv
