#include <QApplication>
#include <QIcon>
#include <QStringList>

#include "calc/text/regional_settings.h"
#include "ui/files/file_features.h"
#include "ui/main_window.h"
#include "ui/qt_translations.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    torv::InstallQtTranslations();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/torv/torv-%1.png").arg(size), QSize(size, size));
    }
    app.setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("torv"));

    // The calculation's storage and threads are made with the window and
    // kept for the whole process.
    torv::TForm2 form2(torv::RegionalSettingsFromLocale());
    form2.show();
    // torv FILE: the window first shows its start state, then opens the file.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) torv::OpenFileOnceShown(form2, arguments.at(1));
    return app.exec();
}
