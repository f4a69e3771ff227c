#include "ui/error_report.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

#include "calc/errors.h"

namespace torv {

QString ApplicationTitleText() {
    return QString::fromStdString(
        ApplicationTitle(QCoreApplication::applicationFilePath().toStdString()));
}

void ShowErrorReport(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitleText(),
                    QString::fromStdString(ErrorBoxText(message)), QMessageBox::Ok);
    box.setObjectName("ErrorReport");
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace torv
