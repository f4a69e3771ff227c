#include <QApplication>
#include <QIcon>
#include <memory>

#include "calc/regional_settings.h"
#include "calc/work_store.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 256}) {
        icon.addFile(QStringLiteral(":/torv/torv-%1.png").arg(size), QSize(size, size));
    }
    app.setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("torv"));

    // All of the calculation's storage, allocated once for the whole process.
    auto store = std::make_unique<torv::WorkStore>();
    torv::TForm2 form2(*store, torv::RegionalSettingsFromLocale());
    form2.show();
    return app.exec();
}
