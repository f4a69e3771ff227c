#pragma once

#include <QObject>
#include <memory>

namespace torv {

class HindcastWindow;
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

private:
    TForm2& window_;
    std::unique_ptr<HindcastWindow> hindcast_;
};

}  // namespace torv
