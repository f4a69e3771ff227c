/*
 * Adds one report action, bound to the platform's print shortcut, to the window's table menus and
 * routes it to report(). That slot checks files may be handled and a completed latest run exists,
 * lets RunChanges stop it, then picks PDF or printing. saveAsPdf() and print() repeat those checks
 * as slots of their own, and end in saveTo() or printTo(), which check the run once more before
 * painting.
 */
#include "ui/features/report_feature.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "qt/question.h"
#include "report/run_report.h"
#include "ui/features/file_access.h"
#include "ui/features/file_actions.h"
#include "ui/features/run_changes.h"
#include "ui/messages/error_report.h"
#include "ui/window/main_window.h"

namespace torv {

ReportFeature::ReportFeature(TForm2& window, const FileActions& files)
    : window_(window), files_(files) {
    action_ = new QAction(QStringLiteral("Отчёт…"), this);
    action_->setObjectName(QStringLiteral("reportAction"));
    action_->setShortcut(QKeySequence::Print);
    window.addTableAction(action_);
    connect(action_, &QAction::triggered, this, &ReportFeature::report);
}

// Record() is tested first: no record gets the "run first" message, and a record that is not the
// latest gets the "run again" one, each shown before returning false.
bool ReportFeature::hasRunToReport() {
    if (!window_.session().Record()) {
        ShowErrorReport("Отчета пока нет: сначала выполните расчет");
        return false;
    }
    if (!window_.session().RecordIsLatest()) {
        ShowErrorReport(
            "Последний расчет не завершился: выполните расчет заново, чтобы напечатать отчет о "
            "нем");
        return false;
    }
    return true;
}

bool ReportFeature::printTo(QPrinter& printer) {
    if (!hasRunToReport()) return false;
    // An unset check_ passes null, so the report gets no page of the check.
    PaintRunReport(printer, window_.session().Record(), window_.settings(), files_.runFacts(),
                   check_ ? check_() : nullptr);
    return true;
}

bool ReportFeature::saveTo(const QString& path) {
    if (!hasRunToReport()) return false;
    if (const auto written = WriteRunReportPdf(path, window_.session().Record(), window_.settings(),
                                               files_.runFacts(), check_ ? check_() : nullptr);
        !written) {
        ShowErrorReport("Отчет не сохранен.\n" + written.error());
        return false;
    }
    return true;
}

void ReportFeature::report() {
    if (!ReadyForFiles(window_) || !hasRunToReport()) return;
    // Only when change tracking is attached; Cancel there, or a rerun that leaves the record
    // stale, stops the report.
    if (RunChanges* changes = files_.runChanges(); changes && !changes->readyToSave()) return;
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        saveAsPdf();
        return;
    }
    switch (AskQuestion(&window_, QMessageBox::Question,
                        QStringLiteral("Сохранить отчет о расчете в файл PDF или напечатать его?"),
                        {},
                        {QStringLiteral("Сохранить в PDF…"), QStringLiteral("Печать…"),
                         QStringLiteral("Отмена")})) {
        // Indices follow the button order: 0 PDF, 1 printing; Cancel or any other answer does
        // nothing.
        case 0:
            saveAsPdf();
            break;
        case 1:
            print();
            break;
        default:
            break;
    }
}

void ReportFeature::saveAsPdf() {
    if (!ReadyForFiles(window_) || !hasRunToReport()) return;
    const QString pdf = QStringLiteral("Документ PDF (*.pdf)");
    QString filter = pdf;
    QString path = files_.dialogs().save(&window_, QStringLiteral("Сохранить отчет в PDF"),
                                         QStringLiteral("Отчет.pdf"), pdf, &filter);
    if (path.isEmpty()) return;
    // Matched case-insensitively: «Отчет» becomes «Отчет.pdf», «Отчет.PDF» stays as typed.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    saveTo(path);
}

void ReportFeature::print() {
    if (!ReadyForFiles(window_) || !hasRunToReport()) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Прогноз torv"));
    QPrintDialog dialog(&printer, &window_);
    dialog.setWindowTitle(QStringLiteral("Печать отчета"));
    if (dialog.exec() != QDialog::Accepted) return;
    printTo(printer);
}

}  // namespace torv
