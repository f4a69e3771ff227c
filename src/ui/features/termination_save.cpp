#include "ui/features/termination_save.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

namespace torv {

TerminationSave::TerminationSave(std::function<void()> save, std::function<void()> stop,
                                 bool endEventLoop)
    : save_(std::move(save)), stop_(std::move(stop)), endEventLoop_(endEventLoop) {
    if (requests_.descriptor() >= 0) {
        notifier_ = new QSocketNotifier(requests_.descriptor(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            requests_.Drain();
            if (save_) save_();
            if (stop_) stop_();
            // Every event loop ends, the one a run waits in too.
            if (endEventLoop_) QCoreApplication::exit(0);
        });
    }
    if (platform::EndRequests::ComesAsWindowMessage()) {
        // The message ending the session (WM_QUERYENDSESSION) reaches Qt as
        // commitDataRequest: what was typed is saved then. The process is
        // ended by the system right after, so the event loop is left alone.
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
                if (save_) save_();
                if (stop_) stop_();
            });
        }
    }
}

TerminationSave::~TerminationSave() {
    delete notifier_;
    notifier_ = nullptr;
}

}  // namespace torv
