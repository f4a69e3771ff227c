#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace torv {

/// Runs `save` when the program is asked to end by SIGTERM or SIGHUP (a
/// logout, a shutdown, kill), then ends the event loop (unless
/// `endEventLoop` is false, for a test), so that what was typed reaches the
/// disk first. One per process.
class TerminationSave : public QObject {
    Q_OBJECT

public:
    explicit TerminationSave(std::function<void()> save, bool endEventLoop = true);
    ~TerminationSave() override;

private:
    std::function<void()> save_;
    bool endEventLoop_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace torv
