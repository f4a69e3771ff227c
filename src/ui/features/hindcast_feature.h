#pragma once

#include <QObject>
#include <memory>

namespace torv {

class HindcastWindow;
class TForm2;

/// «Проверка на истории…» in the tables' context menus (Ctrl+H): the
/// window that checks the forecast of the main window's history from past
/// origins, with the main window's threshold and forecast window.
class HindcastFeature : public QObject {
    Q_OBJECT

public:
    explicit HindcastFeature(TForm2& window);
    ~HindcastFeature() override;

    void open();
    HindcastWindow* hindcastWindow() const { return hindcast_.get(); }

private:
    TForm2& window_;
    std::unique_ptr<HindcastWindow> hindcast_;
};

}  // namespace torv
