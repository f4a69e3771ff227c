#pragma once

#include <QObject>

class QAction;
class QPrinter;

namespace torv {

class FileActions;
class TForm2;

/// «Отчёт…» (Ctrl+P) in the tables' menus and the chart window: the
/// report of the latest run (its parameters, the Forecast chart and every
/// event on A4 pages) through the platform's print dialog, which prints it
/// or saves it as PDF.
class ReportFeature : public QObject {
    Q_OBJECT

public:
    /// `files` tells where the window's rows came from.
    ReportFeature(TForm2& window, const FileActions& files);

    QAction* action() const { return action_; }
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
};

}  // namespace torv
