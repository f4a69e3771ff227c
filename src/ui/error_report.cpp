/*
 * Builds the application's title from its program file and the text and box used to report a
 * handler's failure.
 */
#include "ui/error_report.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>
#include <new>
#include <stdexcept>

#include "ui/error_text.h"

namespace torv {

QString ApplicationTitle(const QString& programPath) {
    QString name = programPath;
    // The later of the two separators wins, so both path styles work: "C:\bin\TORV.exe" keeps
    // "TORV.exe", the first dot cuts it to "TORV", and the case rule gives "Torv".
    const qsizetype slash = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    if (slash >= 0) name.remove(0, slash + 1);
    const qsizetype dot = name.indexOf('.');
    if (dot >= 0) name.truncate(dot);
    // Empty and one-letter names are returned unchanged.
    if (name.size() < 2) return name;
    return name.left(1) + name.mid(1).toLower();
}

std::string UnexpectedErrorMessage(std::exception_ptr error) {
    try {
        // A null pointer throws nothing and falls through to the generic message, as does an
        // exception not derived from std::exception.
        if (error) std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "Недостаточно памяти для расчета";
    } catch (const std::exception& e) {
        return std::string("Непредвиденная ошибка: ") + e.what();
    } catch (...) {
    }
    return "Непредвиденная ошибка";
}

QString ApplicationTitleText() {
    return ApplicationTitle(QCoreApplication::applicationFilePath());
}

void ShowErrorReport(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitleText(),
                    QString::fromStdString(ErrorBoxText(message)), QMessageBox::Ok);
    box.setObjectName("ErrorReport");
    // Application modality blocks every window, the chart and check windows included, until OK is
    // pressed.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace torv
