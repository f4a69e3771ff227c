#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QAction;

namespace torv {

class TForm2;

/// Keeps the window's session in the user's data folder, so that nothing
/// typed is lost: written (atomically) a moment after every change of a
/// field or an input cell, and when the window closes. The window still
/// starts empty: the session the last window left behind is moved aside
/// when this one opens, and «Восстановить предыдущий сеанс» in the input
/// table's menu brings it back, also after a crash.
class SessionAutosave : public QObject {
    Q_OBJECT

public:
    explicit SessionAutosave(TForm2& window);

    /// The file this window's session is kept in, and the one the previous
    /// window's was moved to.
    static QString AutosavePath();
    static QString PreviousSessionPath();

    /// Milliseconds between the last change and the write.
    void setDelay(int ms) { timer_.setInterval(ms); }
    QAction* restoreAction() const { return restore_; }

    /// Writes the session now when it changed since the last write.
    void saveNow();

public slots:
    /// Brings back the previous window's session, as opening it would.
    void restorePrevious();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed();

    TForm2& window_;
    QTimer timer_;
    QAction* restore_;
    bool dirty_ = false;
    bool warned_ = false;
};

}  // namespace torv
