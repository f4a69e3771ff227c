#pragma once

#include <QObject>
#include <functional>

#include "platform/session_end.h"

class QSocketNotifier;

namespace torv {

/// Runs `save` when the system asks the program to end (platform::EndRequests:
/// SIGTERM or SIGHUP, a logout, a shutdown, kill; on Windows the end of the
/// session), so that what was typed reaches the disk first, then `stop`
/// (which cancels a running calculation: the event loop's end waits for the
/// run, and a long one would keep the process alive for minutes after the
/// system asked it to go), then, on a signal, ends the event loop (unless
/// `endEventLoop` is false, for a test). One per process.
class TerminationSave : public QObject {
    Q_OBJECT

public:
    TerminationSave(std::function<void()> save, std::function<void()> stop,
                    bool endEventLoop = true);
    ~TerminationSave() override;

private:
    std::function<void()> save_;
    std::function<void()> stop_;
    bool endEventLoop_;
    platform::EndRequests requests_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace torv
