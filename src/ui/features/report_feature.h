#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QPrinter;

namespace torv {

class FileActions;
class TForm2;
struct HindcastResult;

/// «Отчёт…» (Ctrl+P) in the tables' menus and the chart window: the
/// report of the latest run (its parameters, the Forecast chart and every
/// event on A4 pages, with a page of the check on the history when one was
/// made on the run's rows), saved as a PDF file or printed. Where the
/// platform knows no printer (a Windows without «Microsoft Print to PDF»,
/// Wine) the print dialog would not even open, so the report goes straight
/// to a PDF file there.
class ReportFeature : public QObject {
    Q_OBJECT

public:
    /// `files` tells where the window's rows came from and asks for file
    /// names.
    ReportFeature(TForm2& window, const FileActions& files);

    QAction* action() const { return action_; }
    /// Where the latest check on the history comes from (null: none).
    void setCheck(std::function<const HindcastResult*()> check) { check_ = std::move(check); }
    /// The report onto `printer`; false, with the reason told, when there is
    /// no run to report.
    bool printTo(QPrinter& printer);
    /// The report as a PDF file there; false, with the reason told, when
    /// there is no run to report or the file could not be written.
    bool saveTo(const QString& path);

public slots:
    /// Asks whether to save the report as PDF or to print it, then does.
    void report();
    /// Asks for a PDF file's name, then saves the report there.
    void saveAsPdf();
    /// Asks where to print, then prints.
    void print();

private:
    /// Whether there is a completed latest run; tells why not.
    bool hasRunToReport();

    TForm2& window_;
    const FileActions& files_;
    QAction* action_;
    std::function<const HindcastResult*()> check_;
};

}  // namespace torv
