#include "qt/on_screen.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace torv {

namespace {

/// How far an edge from `low` to `high` must move to lie in [areaLow,
/// areaHigh]; towards the low end when it cannot.
int ShiftInto(int low, int high, int areaLow, int areaHigh) {
    int shift = 0;
    if (high > areaHigh) shift = areaHigh - high;
    if (low + shift < areaLow) shift = areaLow - low;
    return shift;
}

/// The frame of a window manager arrives after the window is shown.
constexpr int kFrameKnownMs = 250;

}  // namespace

void KeepOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QPoint shift(ShiftInto(frame.left(), frame.right(), area.left(), area.right()),
                       ShiftInto(frame.top(), frame.bottom(), area.top(), area.bottom()));
    if (!shift.isNull()) window.move(window.pos() + shift);
}

OnScreenWindows::OnScreenWindows(QObject* parent) : QObject(parent) {}

bool OnScreenWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && type != Qt::ToolTip && type != Qt::Popup &&
            type != Qt::SplashScreen) {
            KeepOnScreen(*widget);
            QTimer::singleShot(kFrameKnownMs, widget, [window = QPointer<QWidget>(widget)] {
                if (window && window->isVisible()) KeepOnScreen(*window);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace torv
