/*
 * Gives a window its file actions and autosave as bare objects, then finds the file actions again
 * by type. OpenFileInWindow looks for the window's direct FileActions child. OpenFileOnceShown
 * polls until the window is exposed before calling it.
 */
#include "ui/files/file_features.h"

#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "ui/files/file_actions.h"
#include "ui/files/session_autosave.h"
#include "ui/main_window.h"

namespace torv {

void AttachFileFeatures(TForm2& window) {
    // No pointer is kept; OpenFileInWindow finds this object only as a direct child of the window.
    new FileActions(window);
    new SessionAutosave(window);
}

bool OpenFileInWindow(TForm2& window, const QString& path) {
    auto* actions = window.findChild<FileActions*>(QString(), Qt::FindDirectChildrenOnly);
    // False when the window has no direct FileActions child, or when openFile itself fails.
    return actions && actions->openFile(path);
}

void OpenFileOnceShown(TForm2& window, const QString& path) {
    // Polled: a widget hears of no exposure, and the first frame is painted
    // in the event loop after it.
    auto* poll = new QTimer(&window);
    poll->setInterval(20);
    QPointer<TForm2> target(&window);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, target, path, tries = 0]() mutable {
        const QWindow* handle = target ? target->windowHandle() : nullptr;
        if ((!handle || !handle->isExposed()) && ++tries < 100) return;
        poll->deleteLater();
        if (!target) return;
        // The window is checked again inside, because it may be deleted between the queuing and
        // the run.
        QTimer::singleShot(0, target, [target, path] {
            if (target) OpenFileInWindow(*target, path);
        });
    });
    poll->start();
}

}  // namespace torv
