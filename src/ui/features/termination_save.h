#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace torv {

/// Runs `save` when the program is asked to end by SIGTERM or SIGHUP (a
/// logout, a shutdown, kill), so that what was typed reaches the disk first,
/// then `stop` (which cancels a running calculation: the event loop's end
/// waits for the run, and a long one would keep the process alive for
/// minutes after the system asked it to go), then ends the event loop
/// (unless `endEventLoop` is false, for a test). One per process.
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
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace torv
