#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "platform/system_settings.h"
#include "platform/toolkit_names.h"
#include "qt/on_screen.h"
#include "ui/features/window_features.h"
#include "ui/qt_translations.h"
#include "ui/window/main_window.h"

namespace {

constexpr const char* kHelp =
    "Использование: torv [ФАЙЛ]\n"
    "Прогноз дат и величин будущих событий по истории событий.\n"
    "\n"
    "  ФАЙЛ       сеанс (.torv) или таблица событий (CSV, TSV, текст),\n"
    "             которые окно открывает, когда покажется\n"
    "  --help     показать эту справку и выйти\n"
    "  --version  показать версию и выйти\n"
    "\n"
    "Расчет из командной строки: torv-cli --help.\n";

/// torv --help and torv --version print and end; anything else is a file.
bool PrintsAndEnds(int argc, char** argv) {
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kHelp, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs("torv " TORV_VERSION "\n", stdout);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (PrintsAndEnds(argc, argv)) return 0;
    QApplication app(argc, argv);
    // The window's classic look on Windows.
    if (const char* style = torv::platform::WindowStyleName(); *style != '\0') {
        QApplication::setStyle(QString::fromLatin1(style));
    }
    torv::InstallQtTranslations();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/torv/torv-%1.png").arg(size), QSize(size, size));
    }
    app.setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("torv"));
    // Every window and dialog wholly on the screen, the main window at its
    // own place wherever it fits.
    torv::OnScreenWindows onScreen;
    app.installEventFilter(&onScreen);

    // The calculation's storage and threads are made with the window and
    // kept for the whole process; its features are joined to it here.
    torv::TForm2 form2(torv::platform::RegionalSettingsFromLocale());
    torv::WindowFeatures features(form2);
    const auto saveOnTermination = torv::SaveOnTermination(form2, features);
    form2.show();
    // torv FILE: the window first shows its start state, then opens the file;
    // without one, a session a window left without a normal close is
    // offered back once.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) {
        torv::OpenFileOnceShown(form2, features.files, arguments.at(1));
    } else {
        features.autosave.offerUnclosedSession();
    }
    return app.exec();
}
