/*
 * Keeps, for each dialog caption, the absolute path last chosen in an INI file that each call
 * opens afresh. suggestion gives that path back while its folder still exists, and remember stores
 * a new one.
 */
#include "qt/dialog_memory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace torv {

namespace {

/// A caption as a settings key: its letters are fine, its slashes are not.
QString KeyOf(const QString& caption) {
    // QSettings reads a slash as a group separator, so the caption "Export/PDF" becomes the key
    // "save/Export_PDF".
    return QStringLiteral("save/") + QString(caption).replace(QLatin1Char('/'), QLatin1Char('_'));
}

}  // namespace

DialogMemory::DialogMemory(QString file) : file_(std::move(file)) {}

QString DialogMemory::DefaultFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("dialogs.ini"));
}

QString DialogMemory::suggestion(const QString& caption, const QString& suggested) const {
    // A suggestion that holds a separator is already a path, and it wins over the remembered file.
    if (suggested.contains(QLatin1Char('/')) || suggested.contains(QLatin1Char('\\'))) {
        return suggested;  // a session's own file, say
    }
    const QString last = QSettings(file_, QSettings::IniFormat).value(KeyOf(caption)).toString();
    if (last.isEmpty() || !QFileInfo(last).absoluteDir().exists()) return suggested;
    return last;
}

void DialogMemory::remember(const QString& caption, const QString& path) {
    if (path.isEmpty()) return;
    // Makes the settings file's folder first, so the very first write has somewhere to go.
    QDir().mkpath(QFileInfo(file_).absolutePath());
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(KeyOf(caption), QFileInfo(path).absoluteFilePath());
}

}  // namespace torv
