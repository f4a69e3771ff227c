#pragma once

#include <QDateTime>
#include <QObject>
#include <cstdint>
#include <memory>

namespace torv {

class HindcastWindow;
class RunChanges;
struct HindcastResult;
class TForm2;

/// «Проверка на истории…» in the tables' context menus (Ctrl+H): the
/// window that checks the forecast of the main window's history from past
/// origins, with the main window's threshold and forecast window; its
/// «Применить» writes the threshold it chose into the main window's field.
class HindcastFeature : public QObject {
    Q_OBJECT

public:
    explicit HindcastFeature(TForm2& window);
    ~HindcastFeature() override;

    void open();
    HindcastWindow* hindcastWindow() const { return hindcast_.get(); }
    /// The check the window shows, if one is done: what the report tells
    /// when it was made on the run's rows.
    const HindcastResult* latestCheck() const;
    /// What tells the check window that the inputs changed since its check.
    void setRunChanges(RunChanges* changes);

private:
    TForm2& window_;
    /// Shows or hides the check window's line of changed inputs.
    void showChanges();

    std::unique_ptr<HindcastWindow> hindcast_;
    RunChanges* changes_ = nullptr;
    /// What the check shown read: the inputs' revision, when, how many rows.
    QDateTime checkAt_;
    int64_t checkRows_ = 0;
};

}  // namespace torv
