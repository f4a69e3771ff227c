/*
 * Ties a window's features to the process end and to opening a file at startup. SaveOnTermination
 * builds a TerminationSave whose save writes the autosave at once and whose stop cancels the
 * window's run. OpenFileOnceShown polls every 20 ms until the window is exposed, then opens the
 * file on a later pass of the event loop.
 */
#include "ui/features/window_features.h"

#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "ui/window/main_window.h"

namespace torv {

std::unique_ptr<TerminationSave> SaveOnTermination(TForm2& window, WindowFeatures& features,
                                                   bool endEventLoop) {
    // The lambdas hold references, so the window and its features must outlive the returned
    // object.
    return std::make_unique<TerminationSave>([&features] { features.autosave.saveNow(); },
                                             [&window] { window.cancelRun(); }, endEventLoop);
}

void OpenFileOnceShown(TForm2& window, FileActions& files, const QString& path) {
    // Polled: a widget hears of no exposure, and the first frame is painted
    // in the event loop after it.
    auto* poll = new QTimer(&window);
    poll->setInterval(20);
    // Guarded pointers: if the window or its file actions are deleted before the timer fires,
    // nothing is opened.
    QPointer<TForm2> target(&window);
    QPointer<FileActions> opener(&files);
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, target, opener, path, tries = 0]() mutable {
                         const QWindow* handle = target ? target->windowHandle() : nullptr;
                         // After 100 ticks (100 × 20 ms = 2 s) the file is opened even if the
                         // window is still not exposed.
                         if ((!handle || !handle->isExposed()) && ++tries < 100) return;
                         poll->deleteLater();
                         if (!target) return;
                         // Queued with zero delay, so the open runs in a later pass of the event
                         // loop than the one that saw the exposure.
                         QTimer::singleShot(0, target, [opener, path] {
                             if (opener) opener->openFile(path);
                         });
                     });
    poll->start();
}

}  // namespace torv
