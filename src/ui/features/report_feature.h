#pragma once

#include <QObject>
#include <functional>

class QAction;
class QPrinter;

namespace torv {

class FileActions;
class TForm2;
struct HindcastResult;

/// «Отчёт…» (Ctrl+P) in the tables' menus and the chart window: the
/// report of the latest run (its parameters, the Forecast chart and every
/// event on A4 pages) through the platform's print dialog, which prints it
/// or saves it as PDF; with a page of the check on the history when one was
/// made on the run's rows.
class ReportFeature : public QObject {
    Q_OBJECT

public:
    /// `files` tells where the window's rows came from.
    ReportFeature(TForm2& window, const FileActions& files);

    QAction* action() const { return action_; }
    /// Where the latest check on the history comes from (null: none).
    void setCheck(std::function<const HindcastResult*()> check) { check_ = std::move(check); }
    /// The report onto `printer`; false, with the reason told, when there is
    /// no run to report.
    bool printTo(QPrinter& printer);

public slots:
    /// Asks where to print, then prints.
    void print();

private:
    TForm2& window_;
    const FileActions& files_;
    QAction* action_;
    std::function<const HindcastResult*()> check_;
};

}  // namespace torv
