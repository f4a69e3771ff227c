#pragma once

#include <QObject>

class QWidget;

namespace torv {

/// Moves a window, only as far as needed, so that all of it (its frame
/// included) lies in the available area of its screen: a window that fits
/// where it stands keeps its place. One larger than the area is put at its
/// top left, title bar first.
void KeepOnScreen(QWidget& window);

/// Keeps every top-level window and dialog of the application on the
/// screen when it is shown: the main window's fixed place, 222, 169 with
/// 655 pixels of height, runs off a 768-pixel laptop screen, and a dialog
/// centred on a window near the edge would too. Installed on the
/// application once; the window manager's frame is checked again once it
/// is known.
class OnScreenWindows : public QObject {
    Q_OBJECT

public:
    explicit OnScreenWindows(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace torv
