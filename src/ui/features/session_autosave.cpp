#include "ui/features/session_autosave.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QtDebug>
#include <filesystem>
#include <system_error>

#include "files/atomic_file.h"
#include "files/file_bytes.h"
#include "files/session_format.h"
#include "ui/features/file_access.h"
#include "ui/report/error_report.h"
#include "ui/window/main_window.h"

namespace torv {
namespace {

constexpr int kDelayMs = 1000;

QString DataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

}  // namespace

QString SessionAutosave::AutosavePath() {
    return DataFolder() + QStringLiteral("/autosave.torv");
}

QString SessionAutosave::PreviousSessionPath() {
    return DataFolder() + QStringLiteral("/previous.torv");
}

SessionAutosave::SessionAutosave(TForm2& window) : window_(window) {
    setObjectName("SessionAutosave");
    // What the last window left behind becomes the previous session; this
    // window's own is written only once something changes.
    if (QFile::exists(AutosavePath())) {
        std::error_code failed;
        std::filesystem::rename(LocalPath(AutosavePath()), LocalPath(PreviousSessionPath()),
                                failed);
        if (failed) qWarning("torv: the previous session stays in %s", qPrintable(AutosavePath()));
    }

    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &SessionAutosave::saveNow);

    // The table outlives this object only while the window is destroyed;
    // the guard keeps a late change from reaching it.
    QPointer<SessionAutosave> self(this);
    window.inputTable().AddListener([self](CellTable::Change) {
        if (self) self->changed();
    });
    connect(&window, &TForm2::fieldChanged, this, &SessionAutosave::changed);
    window.installEventFilter(this);

    restore_ = new QAction(QStringLiteral("Восстановить предыдущий сеанс"), &window);
    connect(restore_, &QAction::triggered, this, &SessionAutosave::restorePrevious);
    window.addTableAction(restore_, TForm2::InputMenu);
}

void SessionAutosave::changed() {
    dirty_ = true;
    timer_.start();
}

void SessionAutosave::saveNow() {
    timer_.stop();
    if (!dirty_) return;
    dirty_ = false;
    QDir().mkpath(DataFolder());
    const auto written = files::WriteFileAtomically(LocalPath(AutosavePath()),
                                                    files::SessionToJson(window_.texts()));
    // A background write never interrupts the user with a box; a failing
    // one is noted once.
    if (!written && !warned_) {
        warned_ = true;
        qWarning("torv: %s", written.error().c_str());
    }
}

void SessionAutosave::restorePrevious() {
    if (!ReadyForFiles(window_)) return;
    const QString path = PreviousSessionPath();
    if (!QFile::exists(path)) {
        ShowErrorReport(
            "Предыдущего сеанса нет: он сохраняется, когда в окне torv что-нибудь введено");
        return;
    }
    const auto bytes = files::ReadFileBytes(LocalPath(path));
    if (!bytes) {
        ShowErrorReport(bytes.error());
        return;
    }
    const auto session = files::SessionFromJson(*bytes);
    if (!session) {
        ShowErrorReport("Предыдущий сеанс не восстановлен.\n" + session.error());
        return;
    }
    ShowOpenedSession(window_, *session);
}

bool SessionAutosave::eventFilter(QObject* watched, QEvent* event) {
    // The window closes at once: the write is small and synchronous.
    if (watched == &window_ && event->type() == QEvent::Close) saveNow();
    return QObject::eventFilter(watched, event);
}

}  // namespace torv
