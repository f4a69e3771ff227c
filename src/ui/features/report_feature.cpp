#include "ui/features/report_feature.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>

#include "report/run_report.h"
#include "ui/features/file_access.h"
#include "ui/features/file_actions.h"
#include "ui/report/error_report.h"
#include "ui/window/main_window.h"

namespace torv {

ReportFeature::ReportFeature(TForm2& window, const FileActions& files)
    : window_(window), files_(files) {
    action_ = new QAction(QStringLiteral("Отчёт…"), this);
    action_->setObjectName(QStringLiteral("reportAction"));
    action_->setShortcut(QKeySequence::Print);
    window.addTableAction(action_);
    connect(action_, &QAction::triggered, this, &ReportFeature::print);
}

bool ReportFeature::printTo(QPrinter& printer) {
    const auto record = window_.session().Record();
    if (!record) {
        ShowErrorReport("Отчета пока нет: сначала выполните расчет");
        return false;
    }
    if (!window_.session().RecordIsLatest()) {
        ShowErrorReport(
            "Последний расчет не завершился: выполните расчет заново, чтобы напечатать отчет о "
            "нем");
        return false;
    }
    PaintRunReport(printer, record, window_.settings(), files_.runFacts(),
                   check_ ? check_() : nullptr);
    return true;
}

void ReportFeature::print() {
    if (!ReadyForFiles(window_)) return;
    if (!window_.session().Record() || !window_.session().RecordIsLatest()) {
        QPrinter none;
        printTo(none);  // tells why
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Прогноз torv"));
    QPrintDialog dialog(&printer, &window_);
    dialog.setWindowTitle(QStringLiteral("Печать отчета"));
    if (dialog.exec() != QDialog::Accepted) return;
    printTo(printer);
}

}  // namespace torv
